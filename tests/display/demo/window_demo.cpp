// window_demo LOG COLUMNS ROWS: the window backend on a synthetic screen (run under Xvfb).
#include <cstdlib>

#include "demo/demo_main.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    return 2;
  }
  setenv("TESS_DISPLAY", "window", 1);
  return tess::display::demo::RunDemo(argv[1], std::atoi(argv[2]), std::atoi(argv[3]));
}

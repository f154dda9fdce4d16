// setup_tess: the installer and maintenance tool.
#include "app/SetupMain.h"

int main(int argc, char** argv) {
  return tess::RunSetup(argc, argv);
}

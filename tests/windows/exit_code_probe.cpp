// Exits with the code given as its argument, so that a test can see the Wine runner hand the
// program's own exit code back.
#include <cstdlib>

int main(int argc, char** argv) {
  return argc > 1 ? std::atoi(argv[1]) : 0;
}

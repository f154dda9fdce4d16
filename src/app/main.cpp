// setup_tess: the installer and maintenance tool.
#include "app/SetupMain.h"
#include "platform/ProcessStart.h"

int main(int argc, char** argv) {
  // Before anything can load a library or write a line.
  tess::platform::RestrictLibrarySearch();
  tess::platform::UseParentConsole();
  return tess::RunSetup(argc, argv);
}

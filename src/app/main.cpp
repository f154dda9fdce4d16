// setup_tess: the installer and maintenance tool.
#include "app/SetupMain.h"
#include "platform/HeapSettings.h"
#include "platform/ProcessStart.h"
#include "platform/RunEnd.h"

int main(int argc, char** argv) {
  // Before anything can load a library or write a line.
  tess::platform::RestrictLibrarySearch();
  tess::platform::UseParentConsole();
  tess::platform::ReturnLargeBlocksWhenFreed();
  // Every end of the run goes through EndRun, this one too.
  tess::platform::EndRun(tess::RunSetup(argc, argv));
}

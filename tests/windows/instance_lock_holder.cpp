// Holds the machine's one-installer lock for the seconds given, as a running installer does, and
// says "held" on standard output once it has it, so that a test knows when to start a second
// installer beside it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/InstanceLock.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  const tess::platform::InstanceLock lock;
  std::printf(lock.HeldElsewhere() ? "busy\n" : "held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds) * 1000);
  return 0;
}

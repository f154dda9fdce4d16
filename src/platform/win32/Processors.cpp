// The process's affinity mask. A 32-bit process sees at most 32 processors in it, and WOW64 shows
// it a mask of those it may use.
#include "platform/Processors.h"

#include <windows.h>

namespace tess::platform {

unsigned UsableProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1) {
      ++count;
    }
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

}  // namespace tess::platform

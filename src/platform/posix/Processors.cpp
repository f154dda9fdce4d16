// The affinity mask, read in a set large enough for the machine: a fixed cpu_set_t holds 1024
// processors, and the kernel refuses a set smaller than its own.
#include "platform/Processors.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>

namespace tess::platform {

unsigned UsableProcessorCount() {
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) {
      break;
    }
    const size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const bool read = sched_getaffinity(0, bytes, set) == 0;
    const int error = errno;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) {
      return count > 0 ? static_cast<unsigned>(count) : 1u;
    }
    if (error != EINVAL) {
      break;
    }
  }
  // No affinity to be had: the processors that are online.
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace tess::platform

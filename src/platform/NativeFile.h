// Files named by the host's own paths rather than by Windows paths: the program's settings
// that name a file (the key script, the transcript). Neither open ever waits: a FIFO or a device
// in the place of a file is refused or opened without blocking.
#pragma once

#include <cstdio>

namespace tess::platform {

enum class NativeOpen {
  Opened,
  Missing,   // no such file
  NotPlain,  // a FIFO, a device, a socket or a directory
  Failed,    // there, but it cannot be opened
};

// "rb" on a plain file only; null otherwise, with the reason in `result`.
FILE* OpenNativeForReading(const char* path, NativeOpen& result);
// "ab": created when missing. A FIFO that nobody reads fails at once instead of waiting for a
// reader; one that is read is opened, and a reader that goes away makes writes fail rather than
// end the program.
FILE* OpenNativeForAppending(const char* path);

}  // namespace tess::platform

// The run's log, named by the operator on the command line (/log=FILE): a file on the host's own
// paths, appended to, opened only when it is a plain file of its own. The installer runs with
// an administrator's rights while the log's folder may be writable by anyone, so a name that is
// a link, a file with a second name, a pipe or a device is refused rather than written through.
#pragma once

#include <cstdio>

namespace tess::platform {

enum class LogOpen {
  Opened,
  NotPlain,  // a link, a folder, a pipe, a device, or a file with more than one name
  Failed,    // it cannot be opened or created (no such folder, no right)
};

// "ab" on the named file, created when missing; null otherwise, with the reason in `result`.
FILE* OpenLogForAppending(const char* path, LogOpen& result);

}  // namespace tess::platform

#include "platform/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tess::platform {

FILE* OpenLogForAppending(const char* path, LogOpen& result) {
  // O_NOFOLLOW: a link in the log's place fails with ELOOP instead of being followed;
  // O_NONBLOCK: a FIFO there fails or opens at once instead of waiting for a reader.
  const int fd =
      open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    result = errno == ELOOP || errno == EISDIR ? LogOpen::NotPlain : LogOpen::Failed;
    return nullptr;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
    close(fd);
    result = LogOpen::NotPlain;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* stream = fdopen(fd, "ab");
  if (stream == nullptr) {
    close(fd);
    result = LogOpen::Failed;
    return nullptr;
  }
  result = LogOpen::Opened;
  return stream;
}

}  // namespace tess::platform

/*
 * Opens host files as stdio streams: each opener gets a descriptor, inspects that descriptor
 * rather than the path, so the answer concerns the file actually opened, and passes it to Stream,
 * which owns it from then on.
 */
#include "platform/NativeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tess::platform {

namespace {

// Opened non-blocking so that a FIFO without its other end does not wait; blocking again once
// open, as the stdio callers expect.
FILE* Stream(int fd, const char* mode) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) {
    // fdopen takes the descriptor over only when it succeeds, so on failure it is still ours to
    // close.
    close(fd);
  }
  return stream;
}

}  // namespace

FILE* OpenNativeForReading(const char* path, NativeOpen& result) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result = errno == ENOENT || errno == ENOTDIR ? NativeOpen::Missing : NativeOpen::Failed;
    return nullptr;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    result = NativeOpen::NotPlain;
    return nullptr;
  }
  FILE* stream = Stream(fd, "rb");
  result = stream != nullptr ? NativeOpen::Opened : NativeOpen::Failed;
  return stream;
}

FILE* OpenNativeForAppending(const char* path) {
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    return nullptr;
  }
  struct stat status;
  if (fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))) {
    // Once the reading end has gone, a write would otherwise end the process; ignored, it fails
    // with EPIPE instead. The setting is process-wide.
    signal(SIGPIPE, SIG_IGN);
  }
  return Stream(fd, "ab");
}

}  // namespace tess::platform

// The simulated machine's one-installer lock: an flock on the folder that stands for drive c:.
// Nothing is created for it, and the kernel drops the lock with the last descriptor, when the
// process exits or is killed.
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/HostPath.h"

namespace tess::platform {

InstanceLock::InstanceLock() {
  std::string drive;
  if (!posix::ToHostPath("c:\\", posix::Lookup::Existing, drive)) {
    return;
  }
  const int fd = open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldElsewhere_ = errno == EWOULDBLOCK;
    close(fd);
    return;
  }
  handle_ = fd;
}

InstanceLock::~InstanceLock() {
  if (handle_ >= 0) {
    close(static_cast<int>(handle_));
  }
}

}  // namespace tess::platform

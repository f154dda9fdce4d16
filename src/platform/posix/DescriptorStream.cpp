#include "platform/posix/DescriptorStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace tess::platform::posix {
namespace {

// The descriptor itself is the cookie: nothing to allocate or free beside the stream.
int Descriptor(void* cookie) {
  return static_cast<int>(reinterpret_cast<intptr_t>(cookie));
}

// All of it or an error: the C library takes a short count as a failed write.
ssize_t WriteDescriptor(void* cookie, const char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(Descriptor(cookie), buffer + done, size - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return done > 0 ? static_cast<ssize_t>(done) : -1;
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<ssize_t>(done);
}

int SeekDescriptor(void* cookie, off64_t* offset, int whence) {
  const off64_t at = lseek64(Descriptor(cookie), *offset, whence);
  if (at < 0) {
    return -1;
  }
  *offset = at;
  return 0;
}

int CloseDescriptor(void* cookie) {
  return close(Descriptor(cookie));
}

}  // namespace

FILE* OpenDescriptorStream(int fd) {
  const cookie_io_functions_t functions{nullptr, WriteDescriptor, SeekDescriptor, CloseDescriptor};
  return fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), "wb", functions);
}

}  // namespace tess::platform::posix

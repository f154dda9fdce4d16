// Host file status in the shape of Windows' _stat.
#pragma once

#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace tess::platform::posix {

// Windows reports the owner's read/write bits copied into group and other, directories as
// executable, and every file as readable; only the owner-write bit carries meaning.
inline FileStatus ToFileStatus(const struct stat& host) {
  uint16_t owner = kModeRead;
  if ((host.st_mode & S_IWUSR) != 0) {
    owner |= kModeWrite;
  }
  uint16_t type = 0;
  if (S_ISDIR(host.st_mode)) {
    type = kModeDirectory;
    owner |= 0x0040;
  } else if (S_ISREG(host.st_mode)) {
    type = kModeRegular;
  } else {
    type = 0x2000;  // what Windows calls a character device: anything else
  }
  FileStatus status;
  status.mode = static_cast<uint16_t>(type | owner | (owner >> 3) | (owner >> 6));
  status.size = static_cast<uint64_t>(host.st_size);
  status.modificationTime = static_cast<int64_t>(host.st_mtime);
  status.accessTime = static_cast<int64_t>(host.st_atime);
  return status;
}

inline bool IsReadOnly(const struct stat& host) {
  return (host.st_mode & S_IWUSR) == 0;
}

}  // namespace tess::platform::posix

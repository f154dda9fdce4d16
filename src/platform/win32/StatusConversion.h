// The C runtime's _stat64 in the program's FileStatus.
#pragma once

#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace tess::platform::win32 {

inline FileStatus ToFileStatus(const struct _stat64& status) {
  FileStatus out;
  out.mode = static_cast<uint16_t>(status.st_mode);
  out.size = static_cast<uint64_t>(status.st_size);
  out.modificationTime = static_cast<int64_t>(status.st_mtime);
  out.accessTime = static_cast<int64_t>(status.st_atime);
  return out;
}

}  // namespace tess::platform::win32

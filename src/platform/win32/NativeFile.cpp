/*
 * Opens files through the C runtime by path, and for reading checks the opened handle afterwards,
 * so that only a disk file reaches the caller as a stream.
 */
#include "platform/NativeFile.h"

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

namespace tess::platform {

FILE* OpenNativeForReading(const char* path, NativeOpen& result) {
  FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) {
    result = errno == ENOENT ? NativeOpen::Missing : NativeOpen::Failed;
    return nullptr;
  }
  // A pipe or a device (CON, COM1) named as the file.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) != FILE_TYPE_DISK) {
    std::fclose(stream);
    result = NativeOpen::NotPlain;
    return nullptr;
  }
  // Each return sets result, and Opened is the only value that comes with a stream.
  result = NativeOpen::Opened;
  return stream;
}

FILE* OpenNativeForAppending(const char* path) {
  return std::fopen(path, "ab");
}

}  // namespace tess::platform

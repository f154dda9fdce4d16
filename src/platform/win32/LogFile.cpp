#include "platform/LogFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tess::platform {

namespace {

// A plain disk file with one name and no reparse point: a junction, a symbolic link or a hard
// link planted in the log's place is never appended to.
bool IsPlainFile(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return (info.dwFileAttributes & refused) == 0 && info.nNumberOfLinks == 1;
}

}  // namespace

FILE* OpenLogForAppending(const char* path, LogOpen& result) {
  // The reparse point itself is opened, not what it leads to, so the check above sees it.
  HANDLE handle = CreateFileA(path, FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    result = LogOpen::Failed;
    return nullptr;
  }
  if (!IsPlainFile(handle)) {
    CloseHandle(handle);
    result = LogOpen::NotPlain;
    return nullptr;
  }
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_APPEND | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    result = LogOpen::Failed;
    return nullptr;
  }
  FILE* stream = _fdopen(descriptor, "ab");
  if (stream == nullptr) {
    _close(descriptor);
    result = LogOpen::Failed;
    return nullptr;
  }
  result = LogOpen::Opened;
  return stream;
}

}  // namespace tess::platform

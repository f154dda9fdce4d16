// File streams on Windows: the C runtime's own streams, text mode included. Writing never
// follows a link: the file is opened with FILE_FLAG_OPEN_REPARSE_POINT after a link in its place
// has been removed; in the guarded tree it is reached through the folder handles of the guarded
// walk instead (GuardedPaths.h). Nothing but a disk file is read from, so that a pipe or a device
// named as a file cannot hold the program up.
#include "platform/File.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

#include <cstdio>

#include "platform/GuardedTree.h"
#include "platform/StdioStream.h"
#include "platform/win32/GuardedPaths.h"
#include "platform/win32/StatusConversion.h"

namespace tess::platform {
namespace {

class Win32File final : public StdioStream {
 public:
  Win32File(FILE* stream, bool reading) : StdioStream(stream, false), reading_(reading) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (reading && GetFileType(handle) != FILE_TYPE_DISK) {
      RefuseReads();
    }
  }

  bool SeekStream(uint64_t offset) override {
    return fseeko64(Stream(), static_cast<off64_t>(offset), SEEK_SET) == 0;
  }

  bool Status(FileStatus& out) override {
    struct _stat64 status;
    if (Stream() == nullptr || _fstat64(_fileno(Stream()), &status) != 0) {
      return false;
    }
    out = win32::ToFileStatus(status);
    return true;
  }

  // Through the handle opened for writing, as the runtime sets times.
  bool SetTimes(int64_t accessTime, int64_t modificationTime) override {
    if (reading_ || Stream() == nullptr || Error() || fflush(Stream()) != 0) {
      return false;
    }
    struct __utimbuf64 times;
    times.actime = static_cast<__time64_t>(accessTime);
    times.modtime = static_cast<__time64_t>(modificationTime);
    return _futime64(_fileno(Stream()), &times) == 0;
  }

 private:
  bool reading_;
};

bool IsReparsePoint(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The stream of a handle opened for writing, which it takes over (closing it on failure).
FILE* WritingStream(HANDLE handle, OpenMode mode) {
  const bool text = mode == OpenMode::WriteText;
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | (text ? _O_TEXT : _O_BINARY));
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* stream = _fdopen(fd, text ? "wt" : "wb");
  if (stream == nullptr) {
    _close(fd);
  }
  return stream;
}

// Opened as the C runtime opens "wb" (or "wbx"), but on the file itself: a link in its place goes
// first (never its target), and one planted again meanwhile is opened as a link, seen and
// refused, not followed.
FILE* OpenForWriting(const char* path, OpenMode mode) {
  if (IsInGuardedTree(path)) {
    HANDLE handle = win32::GuardedOpenForWriting(path, mode == OpenMode::WriteBinaryNew);
    return handle == INVALID_HANDLE_VALUE ? nullptr : WritingStream(handle, mode);
  }
  if (IsReparsePoint(GetFileAttributesA(path)) && !RemoveLink(path)) {
    return nullptr;
  }
  const DWORD disposition = mode == OpenMode::WriteBinaryNew ? CREATE_NEW : CREATE_ALWAYS;
  HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) || IsReparsePoint(info.dwFileAttributes) ||
      GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return WritingStream(handle, mode);
}

const char* ModeText(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadBinary:
      return "rb";
    case OpenMode::WriteBinary:
    case OpenMode::WriteBinaryNew:
      return "wb";
    case OpenMode::ReadText:
      return "rt";
    case OpenMode::WriteText:
      return "wt";
  }
  return "rb";
}

}  // namespace

std::unique_ptr<File> File::Open(const char* path, OpenMode mode) {
  if (path == nullptr || path[0] == '\0') {
    return nullptr;
  }
  const bool reading = mode == OpenMode::ReadBinary || mode == OpenMode::ReadText;
  FILE* stream = reading ? fopen(path, ModeText(mode)) : OpenForWriting(path, mode);
  if (stream == nullptr) {
    return nullptr;
  }
  return std::make_unique<Win32File>(stream, reading);
}

}  // namespace tess::platform

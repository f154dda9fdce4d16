// File, directory and time primitives over the C runtime and, for reparse points, Win32. In the
// guarded tree every change goes through the guarded walk's folder handles (GuardedPaths.h).
#include "platform/FileSystem.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/DirectoryLevels.h"
#include "platform/GuardedTree.h"
#include "platform/WindowsPath.h"
#include "platform/win32/GuardedPaths.h"
#include "platform/win32/GuardedWalk.h"
#include "platform/win32/StatusConversion.h"

// <windows.h> maps RemoveDirectory to RemoveDirectoryA; the program's own function keeps its name.
#undef RemoveDirectory

namespace tess::platform {
namespace {

// The runtime's _stat refuses "c:\vad\" (a trailing separator) although the folder exists;
// the callers pass directories both ways, so the separator goes, except after a root.
std::string WithoutTrailingSeparator(const char* path) {
  std::string text(path);
  while (text.size() > 1 && IsPathSeparator(text.back())) {
    size_t before = text.size() - 1;
    if (before == 0 || text[before - 1] == ':' || IsPathSeparator(text[before - 1])) {
      break;
    }
    text.pop_back();
  }
  return text;
}

}  // namespace

bool QueryStatus(const char* path, FileStatus& out) {
  if (path == nullptr || path[0] == '\0') {
    return false;
  }
  struct _stat64 status;
  if (_stat64(WithoutTrailingSeparator(path).c_str(), &status) != 0) {
    return false;
  }
  out = win32::ToFileStatus(status);
  return true;
}

bool IsDirectory(const char* path) {
  FileStatus status;
  return QueryStatus(path, status) && (status.mode & kModeTypeMask) == kModeDirectory;
}

bool IsPlainDirectory(const char* path) {
  return IsDirectory(path) && !IsLink(path);
}

bool MakeDirectory(const char* path) {
  if (path != nullptr && IsInGuardedTree(path)) {
    return win32::GuardedMakeDirectory(path);
  }
  return path != nullptr && _mkdir(path) == 0;
}

bool RemoveDirectory(const char* path) {
  if (path != nullptr && IsInGuardedTree(path)) {
    return win32::GuardedRemove(path, win32::EntryKind::EmptyFolder);
  }
  return path != nullptr && _rmdir(path) == 0;
}

bool RemoveFile(const char* path) {
  if (path != nullptr && IsInGuardedTree(path)) {
    return win32::GuardedRemove(path, win32::EntryKind::NonDirectory);
  }
  return path != nullptr && std::remove(path) == 0;
}

// Never through a link. The file is held open without delete sharing while its attribute
// changes, so that it cannot be swapped for a link between the check and the change.
bool SetPermission(const char* path, uint16_t mode) {
  if (path == nullptr) {
    return false;
  }
  if (IsInGuardedTree(path)) {
    return win32::GuardedSetReadOnly(path, (mode & kModeWrite) == 0);
  }
  HANDLE held = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = GetFileInformationByHandle(held, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  if (ok) {
    int bits = (mode & kModeWrite) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    ok = _chmod(path, bits) == 0;
  }
  CloseHandle(held);
  return ok;
}

// Set through the file opened for writing, as the C runtime's _utime does (so a read-only file
// or a directory refuses them, and the runtime's own time conversion is kept), but opened on the
// file itself: a link is refused, never followed.
bool SetFileTimes(const char* path, int64_t accessTime, int64_t modificationTime) {
  if (path == nullptr) {
    return false;
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (IsInGuardedTree(path)) {
    handle = win32::GuardedOpenForTimes(path);
  } else {
    handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (handle != INVALID_HANDLE_VALUE &&
        (!GetFileInformationByHandle(handle, &info) ||
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
      CloseHandle(handle);
      handle = INVALID_HANDLE_VALUE;
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return false;
  }
  struct __utimbuf64 times;
  times.actime = static_cast<__time64_t>(accessTime);
  times.modtime = static_cast<__time64_t>(modificationTime);
  const bool ok = _futime64(fd, &times) == 0;
  return _close(fd) == 0 && ok;
}

bool IsLink(const char* path) {
  if (path == nullptr) {
    return false;
  }
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool RemoveLink(const char* path) {
  if (path == nullptr) {
    return false;
  }
  if (IsInGuardedTree(path)) {
    return win32::GuardedRemove(path, win32::EntryKind::Link);
  }
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return false;
  }
  // A junction or directory link goes with RemoveDirectory, which never touches its target.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return RemoveDirectoryA(path) != 0;
  }
  return DeleteFileA(path) != 0;
}

bool CreateAllDirectories(const char* filePath) {
  std::string folder;
  if (filePath != nullptr && win32::FolderOfFileIsGuarded(filePath, folder)) {
    return win32::MakeGuardedFolders(folder);
  }
  return CreateDirectoryLevels(filePath);
}

int64_t CurrentTime() {
  return static_cast<int64_t>(_time64(nullptr));
}

}  // namespace tess::platform

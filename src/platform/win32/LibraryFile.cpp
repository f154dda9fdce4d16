// Library files held open on Windows (Library.h): shared for reading only, so that nobody can
// write, rename or delete the file between the check of its bytes and the end of its use, and
// never opened through a reparse point. The module loaded by the file's path is then asked for
// its file, which must be the held one: same volume, same file index.
#include <windows.h>

#include "platform/Library.h"
#include "platform/win32/ModuleLibrary.h"

namespace tess::platform {

namespace {

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the module was loaded from the file `held` describes: its own file name, opened
// again only to read its identity (with every sharing, beside the held handle).
bool LoadedFrom(HMODULE module, const BY_HANDLE_FILE_INFORMATION& held) {
  char name[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, name, sizeof name);
  if (length == 0 || length >= sizeof name) {
    return false;
  }
  HANDLE file = CreateFileA(name, FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool same = GetFileInformationByHandle(file, &info) && SameFile(info, held);
  CloseHandle(file);
  return same;
}

class Win32LibraryFile final : public LibraryFile {
 public:
  Win32LibraryFile(const char* fullPath, HANDLE file, const BY_HANDLE_FILE_INFORMATION& info)
      : file_(file), info_(info) {
    lstrcpynA(fullPath_, fullPath, MAX_PATH);
  }
  ~Win32LibraryFile() override { CloseHandle(file_); }

  uint64_t Size() const override {
    return (static_cast<uint64_t>(info_.nFileSizeHigh) << 32) | info_.nFileSizeLow;
  }

  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const DWORD ask = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
      DWORD got = 0;
      if (!ReadFile(file_, bytes, ask, &got, &at) || got == 0) {
        return false;
      }
      bytes += got;
      offset += got;
      size -= got;
    }
    return true;
  }

  std::unique_ptr<Library> Load(Loaded& result) override {
    HMODULE module = LoadComponentModule(fullPath_);
    if (module == nullptr) {
      result = Loaded::Failed;
      return nullptr;
    }
    if (!LoadedFrom(module, info_)) {
      FreeLibrary(module);
      result = Loaded::NotThisOne;
      return nullptr;
    }
    result = Loaded::Done;
    return WrapModule(module);
  }

 private:
  char fullPath_[MAX_PATH];
  HANDLE file_;
  BY_HANDLE_FILE_INFORMATION info_;
};

}  // namespace

std::unique_ptr<LibraryFile> LibraryFile::Open(const char* path, Opened& result) {
  result = Opened::Failed;
  if (path == nullptr || path[0] == '\0') {
    return nullptr;
  }
  char fullPath[MAX_PATH];
  const DWORD length = GetFullPathNameA(path, sizeof fullPath, fullPath, nullptr);
  if (length == 0 || length >= sizeof fullPath) {
    return nullptr;
  }
  // No write or delete sharing: while this handle is open nobody can change, replace or remove
  // the file, and one that someone has open for writing now is refused. Backup semantics let a
  // folder be opened too, so that it is refused as not a plain file.
  HANDLE file = CreateFileA(fullPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    result = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::Missing
                                                                            : Opened::Failed;
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info) || GetFileType(file) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    CloseHandle(file);
    result = Opened::NotPlain;
    return nullptr;
  }
  result = Opened::Held;
  return std::make_unique<Win32LibraryFile>(fullPath, file, info);
}

}  // namespace tess::platform

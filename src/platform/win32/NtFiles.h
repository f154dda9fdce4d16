// Files opened relative to a folder handle, through the native entry points of ntdll: the one way
// Windows offers to reach a name in a folder held open, never by its full path. ntdll is not
// imported (the exe imports KnownDLLs alone); its entry points are looked up in the copy every
// process has mapped.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>

namespace tess::platform::win32 {

// A handle closed with the object.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Reset(nullptr); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Reset(HANDLE handle);

 private:
  HANDLE handle_ = nullptr;
};

// What a folder handle is opened with to be listed and walked from.
constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

struct RelativeOpen {
  ACCESS_MASK access = 0;
  ULONG disposition = FILE_OPEN;  // FILE_OPEN or FILE_CREATE: never one that truncates or follows
  ULONG options = 0;              // FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE, ...
};

// Opens `name` (one name, no separator) in `folder`, never following a reparse point at the name
// (FILE_OPEN_REPARSE_POINT), with synchronous I/O, sharing read, write and delete. The NT status;
// STATUS_SUCCESS (0) fills `out`, and `created` tells whether the file was made by this call.
NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, const RelativeOpen& how,
                      OwnedHandle& out, bool* created = nullptr);

// The entry `name` as the listing of `folder` shows it (its attributes and file id), asked of a
// new handle of the folder, as a listing takes its name pattern from a handle's first query.
bool QueryListedEntry(HANDLE folder, const std::wstring& name, ULONG& attributes, uint64_t& id);

// True for the statuses that say the name is not there (as opposed to refused).
bool IsMissing(NTSTATUS status);
constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035L);

// Sets the Win32 last error for an NT status, for callers that report GetLastError.
void SetLastErrorFromStatus(NTSTATUS status);

// Marks the file or folder of `handle` (opened with DELETE) for deletion at its close: the entry
// the handle was opened as goes, never a name looked up again.
bool MarkForDeletion(HANDLE handle);

// Renames the file of `handle` (opened with DELETE) to `name` in the folder of `folder`'s
// handle, replacing a file of that name when `replace` is set: the folder is named by its handle,
// never by a path looked up again (NtSetInformationFile with a root directory; the kernel32 call
// takes the name as a path of its own).
bool RenameRelative(HANDLE handle, HANDLE folder, const std::wstring& name, bool replace);

// True under Wine, which follows a host symbolic link whatever the program asks and records the
// names of what it opened by path: the checks of FolderEntries.h then add the ones that hold there.
bool LinksFollowedWhateverAsked();

// The program's ANSI name in UTF-16 and back (the code page the "A" functions use).
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace tess::platform::win32

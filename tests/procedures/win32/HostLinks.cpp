/*
 * Plants directory links and holds files open through the Win32 API. A link is first tried as a
 * junction: an empty directory is created and then given a hand-built mount-point buffer. If that
 * fails, a symbolic link is tried, and either one counts only once the path shows the reparse
 * attribute. A held file is a handle wrapped in an object, and destroying the object ends the
 * hold.
 */
#include "HostLinks.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

namespace tess::testing {

namespace {

// Owns the handle it is given, which has to be a valid one; HoldOpen checks that before making the
// object.
class Win32HeldFile : public HeldFile {
 public:
  explicit Win32HeldFile(HANDLE handle) : handle_(handle) {}
  ~Win32HeldFile() override { CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

bool IsReparsePoint(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring Wide(const std::string& text) {
  // Room for one wide character per byte, cut afterwards to the length really converted; a failed
  // conversion gives an empty string.
  std::wstring wide(text.size(), L'\0');
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? length : 0);
  return wide;
}

// The mount-point layout of REPARSE_DATA_BUFFER, which only the driver kit's headers declare.
std::vector<BYTE> MountPointBuffer(const std::string& target) {
  char full[MAX_PATH];
  // A junction stores an absolute path, so a relative target is completed first. An empty buffer
  // tells the caller that this failed.
  if (GetFullPathNameA(target.c_str(), MAX_PATH, full, nullptr) == 0) {
    return {};
  }
  const std::wstring substitute = L"\\??\\" + Wide(full);
  const std::wstring print = Wide(full);
  // Both names are stored with their closing null, but the length fields leave it out. For c:\t
  // the names have 8 and 4 characters, so names is (9 + 5) * 2 = 28, dataLength 36 and the buffer
  // 44 bytes.
  const size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  const size_t dataLength = 8 + names;  // four USHORT offsets and lengths, then the names
  // The first 8 bytes hold the tag, the data length and a reserved field, and dataLength does not
  // count them.
  std::vector<BYTE> buffer(8 + dataLength, 0);
  auto put16 = [&](size_t at, size_t value) {
    const USHORT v = static_cast<USHORT>(value);
    std::memcpy(&buffer[at], &v, sizeof v);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(&buffer[0], &tag, sizeof tag);
  put16(4, dataLength);
  put16(8, 0);
  put16(10, substitute.size() * sizeof(wchar_t));
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));
  put16(14, print.size() * sizeof(wchar_t));
  std::memcpy(&buffer[16], substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(&buffer[16 + (substitute.size() + 1) * sizeof(wchar_t)], print.c_str(),
              (print.size() + 1) * sizeof(wchar_t));
  return buffer;
}

// A junction, which needs no privilege (symbolic links do, and Wine only pretends to make them).
bool MakeJunction(const std::string& link, const std::string& target) {
  const std::vector<BYTE> buffer = MountPointBuffer(target);
  // The buffer is checked first, so a bad target leaves no directory behind.
  if (buffer.empty() || !CreateDirectoryA(link.c_str(), nullptr)) {
    return false;
  }
  // Opening a directory needs the backup flag; the other flag opens the reparse point itself, not
  // its target.
  HANDLE handle = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (handle != INVALID_HANDLE_VALUE) {
    DWORD returned = 0;
    made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, const_cast<BYTE*>(buffer.data()),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
  }
  if (!made) {
    // Frees the name again for the symbolic link that is tried next.
    RemoveDirectoryA(link.c_str());
  }
  return made;
}

}  // namespace

bool MakeDirectoryLink(const std::string& link, const std::string& target) {
  if (MakeJunction(link, target) && IsReparsePoint(link)) {
    return true;
  }
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0 &&
         IsReparsePoint(link);
}

std::unique_ptr<HeldFile> HoldOpen(const std::string& path) {
  // Sharing read only: a deletion from anyone else is refused while the handle lives.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  return std::make_unique<Win32HeldFile>(handle);
}

}  // namespace tess::testing

#include "HostLinks.h"

#include <windows.h>

namespace tess::testing {

namespace {

class Win32HeldFile : public HeldFile {
 public:
  explicit Win32HeldFile(HANDLE handle) : handle_(handle) {}
  ~Win32HeldFile() override { CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

}  // namespace

bool MakeDirectoryLink(const std::string& link, const std::string& target) {
  return CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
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

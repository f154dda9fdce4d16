// Directory listings with FindFirstFileA, whose attributes show reparse points.
#include "platform/Listing.h"

#include <windows.h>

#include <string>

#include "platform/Wildcard.h"
#include "platform/WindowsPath.h"

namespace tess::platform {
namespace {

ListingEntry Describe(const WIN32_FIND_DATAA& data) {
  ListingEntry entry;
  entry.name = data.cFileName;
  DWORD attributes = data.dwFileAttributes;
  entry.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // A junction is a folder to the shell, but never one to enter.
  entry.isDirectory = !entry.isLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.linksToFolder = entry.isLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return entry;
}

class Win32Listing final : public Listing {
 public:
  // `handle` is INVALID_HANDLE_VALUE for a folder that exists but holds no match.
  Win32Listing(HANDLE handle, const WIN32_FIND_DATAA& first)
      : handle_(handle), data_(first), pending_(handle != INVALID_HANDLE_VALUE) {}
  ~Win32Listing() override {
    if (handle_ != INVALID_HANDLE_VALUE) {
      FindClose(handle_);
    }
  }

  bool Next(ListingEntry& out) override {
    if (!pending_) {
      return false;
    }
    out = Describe(data_);
    pending_ = FindNextFileA(handle_, &data_) != 0;
    return true;
  }

 private:
  HANDLE handle_;
  WIN32_FIND_DATAA data_;
  bool pending_;
};

bool FolderExists(const std::string& folder) {
  if (folder.empty()) {
    return true;  // the current directory
  }
  DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::unique_ptr<Listing> Listing::Open(const char* directoryOrPattern) {
  if (directoryOrPattern == nullptr || directoryOrPattern[0] == '\0') {
    return nullptr;
  }
  const std::string path(directoryOrPattern);
  const std::string folder = SplitListingPath(path).folder;
  std::string search = path;
  if (folder == path) {  // a plain directory: list what is in it
    const char end = path.back();
    search += IsPathSeparator(end) || end == ':' ? "*" : "\\*";
  }
  WIN32_FIND_DATAA data;
  HANDLE handle = FindFirstFileA(search.c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE) {
    // No match in a folder that exists is an empty listing, not a failure.
    if (GetLastError() != ERROR_FILE_NOT_FOUND || !FolderExists(folder)) {
      return nullptr;
    }
  }
  return std::make_unique<Win32Listing>(handle, data);
}

}  // namespace tess::platform

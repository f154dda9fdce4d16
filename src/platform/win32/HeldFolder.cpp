// The held folder on Windows: listed with GetFileInformationByHandleEx on its own handle, and every
// entry acted on relative to that handle (FolderEntries.h).
#include "platform/HeldFolder.h"

#include <windows.h>

#include <algorithm>

#include "platform/GuardedTree.h"
#include "platform/ListingOrder.h"
#include "platform/Wildcard.h"
#include "platform/win32/GuardedWalk.h"

namespace tess::platform {
namespace {

using win32::CheckedFolder;
using win32::EntryKind;
using win32::Reached;

ListingEntry Describe(const FILE_ID_BOTH_DIR_INFO& found) {
  ListingEntry entry;
  entry.name =
      win32::Narrow(std::wstring(found.FileName, found.FileNameLength / sizeof(found.FileName[0])));
  const DWORD attributes = found.FileAttributes;
  entry.isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  entry.isDirectory = !entry.isLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.linksToFolder = entry.isLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return entry;
}

class Win32HeldFolder final : public HeldFolder {
 public:
  explicit Win32HeldFolder(CheckedFolder folder) : folder_(std::move(folder)) {}

  std::vector<ListingEntry> Entries(std::string_view pattern) override {
    std::vector<ListingEntry> entries;
    // Aligned for the records the buffer holds.
    alignas(8) char buffer[16384];
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder_.handle.get(), kind, buffer, sizeof buffer)) {
      kind = FileIdBothDirectoryInfo;
      size_t offset = 0;
      for (;;) {
        const auto* found = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + offset);
        ListingEntry entry = Describe(*found);
        if (entry.name != "." && entry.name != ".." &&
            (pattern.empty() || MatchesWildcard(pattern, entry.name))) {
          entries.push_back(std::move(entry));
        }
        if (found->NextEntryOffset == 0) {
          break;
        }
        offset += found->NextEntryOffset;
      }
    }
    std::sort(entries.begin(), entries.end(), ListedBefore);
    return entries;
  }

  std::unique_ptr<HeldFolder> OpenSubfolder(const std::string& name) override {
    CheckedFolder below;
    if (win32::OpenSubfolder(folder_, win32::Widen(name), FILE_OPEN, below) != Reached::Done) {
      return nullptr;
    }
    return std::make_unique<Win32HeldFolder>(std::move(below));
  }

  bool RemoveFile(const std::string& name) override {
    return win32::RemoveEntry(folder_, win32::Widen(name), EntryKind::PlainFile);
  }

  bool RemoveLink(const std::string& name) override {
    return win32::RemoveEntry(folder_, win32::Widen(name), EntryKind::Link);
  }

  bool RemoveSubfolder(const std::string& name) override {
    win32::HandleFacts removed;
    if (!win32::RemoveEntry(folder_, win32::Widen(name), EntryKind::EmptyFolder, &removed)) {
      return false;
    }
    win32::ForgetRootIfRemoved(removed);
    return true;
  }

  bool MakeWritable(const std::string& name) override {
    return win32::SetEntryReadOnly(folder_, win32::Widen(name), false);
  }

 private:
  CheckedFolder folder_;
};

// A folder outside the guarded tree, opened itself (never through a link at its own name). Wine
// follows a host link all the same; the folder's attributes by name still show it.
bool OpenPlainFolder(const char* path, CheckedFolder& out) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return false;
  }
  HANDLE handle = CreateFileA(
      path, win32::kFolderAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  out.handle.Reset(handle);
  win32::HandleFacts facts;
  if (!win32::QueryFacts(handle, facts) || facts.IsReparsePoint() || !facts.IsDirectory()) {
    return false;
  }
  out.path = win32::FinalPath(handle);
  return !out.path.empty();
}

}  // namespace

std::unique_ptr<HeldFolder> HeldFolder::Open(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    return nullptr;
  }
  CheckedFolder folder;
  if (IsInGuardedTree(path)) {
    if (win32::OpenGuardedFolder(path, folder) != Reached::Done) {
      return nullptr;
    }
  } else if (!OpenPlainFolder(path, folder)) {
    return nullptr;
  }
  return std::make_unique<Win32HeldFolder>(std::move(folder));
}

}  // namespace tess::platform

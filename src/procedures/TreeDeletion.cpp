#include "procedures/TreeDeletion.h"

#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Listing.h"
#include "platform/WindowsPath.h"

namespace tess {

namespace {

// Where the wildcard of a pattern starts: the first `*`, else the first `?`; npos for a plain
// directory.
size_t WildcardPosition(const std::string& path) {
  const size_t star = path.find('*');
  return star != std::string::npos ? star : path.find('?');
}

// The folder that the listing's entry names are relative to.
std::string DirectoryPart(const std::string& path, size_t wildcard) {
  if (wildcard == std::string::npos) {
    return path;
  }
  const size_t separator = path.find_last_of("\\/:", wildcard);
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

bool RemoveFileMadeWritable(const char* path) {
  if (platform::RemoveFile(path)) {
    return true;
  }
  return platform::SetPermission(path, platform::kModeWrite) && platform::RemoveFile(path);
}

// A link is never followed. One that stands for a directory is dealt with as a directory: only a
// recursive deletion removes it, and only the link goes.
bool RemoveLinkEntry(const char* path, int recurse) {
  if (platform::IsDirectory(path) && !recurse) {
    return true;
  }
  return platform::RemoveLink(path);
}

bool DeleteEntry(const std::string& fullPath, const platform::ListingEntry& entry, int recurse,
                 int removeSelf) {
  if (entry.isLink) {
    return RemoveLinkEntry(fullPath.c_str(), recurse);
  }
  if (entry.isDirectory) {
    return !recurse || deltree(fullPath.c_str(), recurse, removeSelf) != 0;
  }
  return RemoveFileMadeWritable(fullPath.c_str());
}

bool IsDotEntry(const platform::ListingEntry& entry) {
  return entry.isDirectory && (entry.name == "." || entry.name == "..");
}

// Deletes what the listing of `path` yields, clearing `ok` when a deletion fails. False when the
// path cannot be listed at all.
bool DeleteListed(const std::string& path, int recurse, int removeSelf, bool& ok) {
  std::unique_ptr<platform::Listing> listing = platform::Listing::Open(path.c_str());
  if (!listing) {
    return false;
  }
  const std::string directory = DirectoryPart(path, WildcardPosition(path));
  platform::ListingEntry entry;
  while (listing->Next(entry)) {
    if (IsDotEntry(entry)) {
      continue;
    }
    ok = DeleteEntry(platform::JoinPath(directory, entry.name), entry, recurse, removeSelf) && ok;
  }
  return true;
}

bool RemoveDirectoryMadeWritable(const char* path) {
  if (platform::RemoveDirectory(path)) {
    return true;
  }
  return platform::SetPermission(path, platform::kModeWrite) && platform::RemoveDirectory(path);
}

}  // namespace

int deltree(const char* path, int recurse, int removeSelf) {
  if (path == nullptr) {
    return 0;
  }
  const std::string tree(path);
  const bool isPattern = WildcardPosition(tree) != std::string::npos;
  if (!isPattern && platform::IsLink(path)) {
    // A tree that is itself a link: removing the tree removes the link; otherwise only the
    // files directly behind it go, and nothing is entered below it.
    if (removeSelf) {
      return platform::RemoveLink(path) ? 1 : 0;
    }
    bool ok = true;
    return DeleteListed(tree, 0, 0, ok) && ok ? 1 : 0;
  }
  bool ok = true;
  if (!DeleteListed(tree, recurse, removeSelf, ok)) {
    return 0;
  }
  if (removeSelf && !isPattern) {
    ok = RemoveDirectoryMadeWritable(path) && ok;
  }
  return ok ? 1 : 0;
}

}  // namespace tess

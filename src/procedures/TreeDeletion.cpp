#include "procedures/TreeDeletion.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/HeldFolder.h"
#include "platform/Wildcard.h"

namespace tess {

namespace {

bool IsPattern(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

bool DeleteEntries(platform::HeldFolder& folder, std::string_view pattern, int recurse,
                   int removeSelf);

// A subfolder is entered through the folder that listed it and emptied through its own handle,
// so that a folder swapped for a link after the listing has nothing deleted behind the link.
bool DeleteSubfolder(platform::HeldFolder& folder, const std::string& name, int recurse,
                     int removeSelf) {
  std::unique_ptr<platform::HeldFolder> below = folder.OpenSubfolder(name);
  if (!below) {
    return false;
  }
  bool ok = DeleteEntries(*below, {}, recurse, removeSelf);
  below.reset();  // Windows removes no folder that is held open
  if (!removeSelf) {
    return ok;
  }
  if (folder.RemoveSubfolder(name)) {
    return ok;
  }
  return folder.MakeWritable(name) && folder.RemoveSubfolder(name) && ok;
}

bool DeleteEntry(platform::HeldFolder& folder, const platform::ListingEntry& entry, int recurse,
                 int removeSelf) {
  if (entry.isLink) {
    // A link is never followed. One that stands for a folder is dealt with as a folder: only a
    // recursive deletion removes it, and only the link goes.
    if (entry.linksToFolder && !recurse) {
      return true;
    }
    return folder.RemoveLink(entry.name);
  }
  if (entry.isDirectory) {
    return !recurse || DeleteSubfolder(folder, entry.name, recurse, removeSelf);
  }
  if (folder.RemoveFile(entry.name)) {
    return true;
  }
  return folder.MakeWritable(entry.name) && folder.RemoveFile(entry.name);
}

// Deletes what `folder` holds (what matches `pattern`, when there is one); a failed entry does
// not stop the others.
bool DeleteEntries(platform::HeldFolder& folder, std::string_view pattern, int recurse,
                   int removeSelf) {
  bool ok = true;
  for (const platform::ListingEntry& entry : folder.Entries(pattern)) {
    ok = DeleteEntry(folder, entry, recurse, removeSelf) && ok;
  }
  return ok;
}

bool RemoveDirectoryMadeWritable(const char* path) {
  if (platform::RemoveDirectory(path)) {
    return true;
  }
  return platform::SetPermission(path, platform::kModeWrite) && platform::RemoveDirectory(path);
}

// The matches of a pattern are dealt with like the entries of a folder; the folder that holds
// them stays.
int DeletePattern(const std::string& path, int recurse, int removeSelf) {
  const platform::ListingPath split = platform::SplitListingPath(path);
  if (split.pattern.empty()) {
    return 0;  // a wildcard before the last name: no folder of Windows can be listed so
  }
  const std::string folderPath = split.folder.empty() ? "." : split.folder;
  std::unique_ptr<platform::HeldFolder> folder = platform::HeldFolder::Open(folderPath.c_str());
  if (!folder) {
    return 0;
  }
  return DeleteEntries(*folder, split.pattern, recurse, removeSelf) ? 1 : 0;
}

}  // namespace

int deltree(const char* path, int recurse, int removeSelf) {
  if (path == nullptr) {
    return 0;
  }
  const std::string tree(path);
  if (IsPattern(tree)) {
    return DeletePattern(tree, recurse, removeSelf);
  }
  if (platform::IsLink(path)) {
    // A tree that is itself a link: removing the tree removes the link; nothing behind it is
    // ever deleted.
    return removeSelf && platform::RemoveLink(path) ? 1 : 0;
  }
  std::unique_ptr<platform::HeldFolder> folder = platform::HeldFolder::Open(path);
  if (!folder) {
    return 0;
  }
  bool ok = DeleteEntries(*folder, {}, recurse, removeSelf);
  folder.reset();
  if (removeSelf) {
    ok = RemoveDirectoryMadeWritable(path) && ok;
  }
  return ok ? 1 : 0;
}

}  // namespace tess

// A folder held open by its handle, for deleting what is in it: every entry is removed relative
// to the handle the folder was listed through, so that a folder swapped for a link after it was
// listed can never have the link's target emptied. The listing, the deletions and the descent
// into subfolders all go through handles; nothing is looked up again by its full path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Listing.h"

namespace tess::platform {

class HeldFolder {
 public:
  // The folder `path`, held open. Null when it cannot be opened, is not a folder or is itself a
  // link; in the guarded tree (GuardedTree.h) also when any level from the root down is a link.
  static std::unique_ptr<HeldFolder> Open(const char* path);
  virtual ~HeldFolder() = default;

  // The entries (without "." and ".."), in the order a Windows listing gives them (by name,
  // ignoring case), those matching `pattern` when it is not empty (Windows wildcards, as
  // Listing.h). Links are reported as links, never as folders.
  virtual std::vector<ListingEntry> Entries(std::string_view pattern) = 0;
  // The subfolder `name`, opened relative to this folder: null when it is a link or no folder.
  virtual std::unique_ptr<HeldFolder> OpenSubfolder(const std::string& name) = 0;
  // Each of these acts on the entry `name` of this folder and fails, changing nothing, when the
  // entry is not (or no longer) of the kind named:
  virtual bool RemoveFile(const std::string& name) = 0;       // a plain file, not read-only
  virtual bool RemoveLink(const std::string& name) = 0;       // the link only, never its target
  virtual bool RemoveSubfolder(const std::string& name) = 0;  // empty, not read-only, no link
  virtual bool MakeWritable(const std::string& name) = 0;     // a file or folder, never a link
};

}  // namespace tess::platform

// The quick way to a folder of the simulated host: from the drive's folder down, each level
// opened relative to the one above and never through a link, so that one answer covers every
// level and no level can be swapped for a link between the check and what is done in the folder.
// It answers only where its answer is the one the name-by-name lookup of HostPath.cpp would give
// (every level a real directory, named as written or, where that name is not there, found in
// another case the way the lookup finds it); anything else (a missing level, a link, ".", "..", a
// path without a drive) is left to that lookup, which stays the one rule.
//
// Only the walk of the guarded tree keeps handles between calls, and never one that stands in for
// a check (KeptTreeHandles.h): the drive's folder, and the folder that folder creation has just
// checked, for the open that follows. A folder handle is not checked against its path again at
// a later call: the cheap checks miss a case that matters, a level renamed aside and replaced by
// a link to it, which still shows the same device and inode through the path. The only check
// that sees it is a walk that refuses links, one openat2 call from the drive's folder (well
// under a microsecond), so each operation walks afresh.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tess::platform::posix {

// A Windows path "x:\name\...\name" with none of its names "." or "..", and the host folder of
// its drive.
struct DrivePath {
  std::string driveFolder;
  std::vector<std::string_view> names;  // views into the Windows path given
};

// False when the path is not of that form, names a character Windows refuses, or its drive has
// no folder.
bool SplitDrivePath(std::string_view windowsPath, DrivePath& out);

// An open directory (O_PATH: it grants nothing but to be looked in and walked from), closed when
// the last handle that shares it goes.
class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  int fd() const { return held_ ? held_->fd : -1; }
  const std::string& hostPath() const { return hostPath_; }
  // Takes `fd` (letting go of the one held) with the host path it was opened as.
  void Reset(int fd, std::string hostPath);
  // Holds the folder `other` holds, the same descriptor: it stays open while either holds it.
  void Share(const FolderHandle& other);

 private:
  struct Descriptor {
    int fd;
    ~Descriptor();
  };
  std::shared_ptr<const Descriptor> held_;
  std::string hostPath_;
};

// Opens the folder named by the first `levels` names of `path`: true when every one of those
// names exists exactly as written as a directory that is not a link. The drive's folder itself is
// opened as the host names it (the settings chose it, links and all).
bool OpenExactFolder(const DrivePath& path, size_t levels, FolderHandle& out);

// The walk one level at a time (what OpenExactFolder does where the kernel cannot resolve a whole
// path without links in one call); offered for the tests.
bool OpenExactFolderByLevels(const DrivePath& path, size_t levels, FolderHandle& out);

// OpenExactFolder, and where a name is not there as written, the level by level walk that looks
// for it in another case as the lookup does (FolderNames.h): the folder the lookup would resolve,
// opened without a link on the way. False for a link, a file or a missing level at any level
// (the name-by-name lookup then decides).
bool OpenFolderAsLookedUp(const DrivePath& path, size_t levels, FolderHandle& out);

// The entry `name` of `folder` as the lookup resolves a last name: the name as written when an
// entry has it, else the entry equal to it ignoring A-Z case. True, with the entry's status (a
// link not followed), when there is one; false with errno set when there is none, `actual` then
// being the name to create.
bool EntryIn(const FolderHandle& folder, std::string_view name, std::string& actual,
             struct stat& status);

// The walk of the guarded tree (GuardedTree.h), which has no name-by-name fallback: the folder
// named by `path` less its last `dropLast` names (0 or 1), reached from the root's parent (taken
// as the system gives it) through the root and every level below, each opened relative to the
// one above without following a link, found as written or in another case. With `make`, levels
// missing from the root down are made on the way. Outside when `path` is not in the tree (the
// caller then keeps its own rules); Failed with errno set when a level is a link, a file or
// missing; `split` holds the path's names either way it is answered.
enum class TreeFolder { Outside, Opened, Failed };

// How many names the guarded root has below its drive ("c:\vad": 1) when `path` lies at or below
// it, else 0 (GuardedTree.cpp).
size_t GuardedRootDepth(const char* path);

TreeFolder OpenTreeFolder(const char* path, size_t dropLast, bool make, DrivePath& split,
                          FolderHandle& out);

}  // namespace tess::platform::posix

#include "platform/posix/FolderWalk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/AsciiCase.h"
#include "platform/GuardedTree.h"
#include "platform/WindowsPath.h"
#include "platform/posix/FolderNames.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostSettingValues.h"
#include "platform/posix/KeptTreeHandles.h"

namespace tess::platform::posix {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Cleared when the kernel (or a sandbox in front of it) refuses openat2: the walk then goes level
// by level for the rest of the run. A process fact, like the host settings.
std::atomic<bool> g_wholePathCall{true};

void AppendName(std::string& hostPath, std::string_view name) {
  if (hostPath.empty() || hostPath.back() != '/') {
    hostPath += '/';
  }
  hostPath.append(name);
}

// The host path HostPath.cpp would form for these names: the drive's folder, a slash, each name.
std::string HostPathOf(const DrivePath& path, size_t levels) {
  std::string hostPath = path.driveFolder;
  for (size_t i = 0; i < levels; ++i) {
    AppendName(hostPath, path.names[i]);
  }
  return hostPath;
}

int OpenDriveFolder(const DrivePath& path) {
  return open(path.driveFolder.c_str(), kFolderFlags);
}

// The level `name` below `folder` (whose host path is `hostPath`), opened without following a
// link: the name as written, or where nothing has it, the entry equal to it in another case as
// the lookup finds it. `actual` is the name opened, or the name as written when neither is there
// (errno ENOENT). A link or a file in the place of the level fails as a non-directory; it is the
// lookup's to answer, so it is not looked for in another case.
int OpenLevel(int folder, const std::string& hostPath, std::string_view name, std::string& actual) {
  actual.assign(name);
  // O_NOFOLLOW with O_DIRECTORY: a link in the place of a level fails as a non-directory.
  const int below = openat(folder, actual.c_str(), kFolderFlags | O_NOFOLLOW);
  if (below >= 0 || errno != ENOENT) {
    return below;
  }
  std::string found;
  if (!FindIgnoringCaseIn(folder, hostPath, name, found)) {
    errno = ENOENT;
    return -1;
  }
  actual = std::move(found);
  return openat(folder, actual.c_str(), kFolderFlags | O_NOFOLLOW);
}

// From `folder` (whose host path is `hostPath`, both taken), the levels `from` to `levels` of
// `path`, each opened with OpenLevel; with `make`, a level not there in any case is made and
// opened like any other, link check and all (made by another process meanwhile serves as well).
bool WalkLevels(int folder, std::string hostPath, const DrivePath& path, size_t from, size_t levels,
                bool make, FolderHandle& out) {
  for (size_t i = from; folder >= 0 && i < levels; ++i) {
    std::string actual;
    int below = OpenLevel(folder, hostPath, path.names[i], actual);
    if (below < 0 && errno == ENOENT && make) {
      actual.assign(path.names[i]);
      if (mkdirat(folder, actual.c_str(), 0777) == 0) {
        NoteCreatedIn(folder, hostPath, actual);
      }
      below = openat(folder, actual.c_str(), kFolderFlags | O_NOFOLLOW);
    }
    const int error = errno;
    close(folder);
    errno = error;
    folder = below;
    AppendName(hostPath, actual);
  }
  if (folder < 0) {
    return false;
  }
  out.Reset(folder, std::move(hostPath));
  return true;
}

}  // namespace

bool SplitDrivePath(std::string_view windowsPath, DrivePath& out) {
  if (windowsPath.size() < 3 || windowsPath[1] != ':' || !IsPathSeparator(windowsPath[2])) {
    return false;
  }
  const int index = FoldCase(windowsPath[0]) - 'a';
  if (index < 0 || index >= 26 || HostSettings().drives[index].empty()) {
    return false;
  }
  out.driveFolder = HostSettings().drives[index];
  out.names.clear();
  size_t i = 2;
  while (i < windowsPath.size()) {
    while (i < windowsPath.size() && IsPathSeparator(windowsPath[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < windowsPath.size() && !IsPathSeparator(windowsPath[i])) {
      ++i;
    }
    if (i == start) {
      break;
    }
    const std::string_view name = windowsPath.substr(start, i - start);
    if (name == "." || name == ".." || !IsValidName(name)) {
      return false;
    }
    out.names.push_back(name);
  }
  return true;
}

FolderHandle::Descriptor::~Descriptor() {
  close(fd);
}

void FolderHandle::Reset(int fd, std::string hostPath) {
  held_ = fd >= 0 ? std::shared_ptr<const Descriptor>(new Descriptor{fd}) : nullptr;
  hostPath_ = std::move(hostPath);
}

void FolderHandle::Share(const FolderHandle& other) {
  held_ = other.held_;
  hostPath_ = other.hostPath_;
}

bool OpenExactFolderByLevels(const DrivePath& path, size_t levels, FolderHandle& out) {
  int folder = OpenDriveFolder(path);
  for (size_t i = 0; folder >= 0 && i < levels; ++i) {
    // O_NOFOLLOW with O_DIRECTORY: a link in the place of a level fails as a non-directory.
    const std::string name(path.names[i]);
    const int below = openat(folder, name.c_str(), kFolderFlags | O_NOFOLLOW);
    close(folder);
    folder = below;
  }
  if (folder < 0) {
    return false;
  }
  out.Reset(folder, HostPathOf(path, levels));
  return true;
}

namespace {

enum class WholePath { Opened, Refused, NotOffered };

// The folder of the first `levels` names in one call below the drive's folder `drive`:
// RESOLVE_NO_SYMLINKS refuses a link anywhere on the way (ELOOP), at the last level too.
// NotOffered where the kernel cannot answer (the walk level by level then does).
WholePath OpenWholePath(int drive, const DrivePath& path, size_t levels, FolderHandle& out) {
  std::string below;
  for (size_t i = 0; i < levels; ++i) {
    if (i != 0) {
      below += '/';
    }
    below.append(path.names[i]);
  }
  open_how how{};
  how.flags = static_cast<uint64_t>(kFolderFlags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long folder = syscall(SYS_openat2, drive, below.c_str(), &how, sizeof how);
  if (folder >= 0) {
    out.Reset(static_cast<int>(folder), HostPathOf(path, levels));
    return WholePath::Opened;
  }
  const int error = errno;
  if (error == ENOSYS || error == EPERM || error == EINVAL || error == E2BIG) {
    g_wholePathCall.store(false, std::memory_order_relaxed);
    return WholePath::NotOffered;
  }
  if (error == EAGAIN) {  // the kernel asks the caller to try again; the walk gives the answer
    return WholePath::NotOffered;
  }
  return WholePath::Refused;
}

}  // namespace

bool OpenExactFolder(const DrivePath& path, size_t levels, FolderHandle& out) {
  if (levels > path.names.size()) {
    return false;
  }
  if (levels == 0 || !g_wholePathCall.load(std::memory_order_relaxed)) {
    return OpenExactFolderByLevels(path, levels, out);
  }
  const int drive = OpenDriveFolder(path);
  if (drive < 0) {
    return false;
  }
  const WholePath result = OpenWholePath(drive, path, levels, out);
  close(drive);
  if (result == WholePath::NotOffered) {
    return OpenExactFolderByLevels(path, levels, out);
  }
  return result == WholePath::Opened;
}

bool OpenFolderAsLookedUp(const DrivePath& path, size_t levels, FolderHandle& out) {
  if (OpenExactFolder(path, levels, out)) {
    return true;
  }
  if (levels > path.names.size()) {
    return false;
  }
  return WalkLevels(OpenDriveFolder(path), path.driveFolder, path, 0, levels, false, out);
}

bool EntryIn(const FolderHandle& folder, std::string_view name, std::string& actual,
             struct stat& status) {
  actual.assign(name);
  if (fstatat(folder.fd(), actual.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    return true;
  }
  const int error = errno;
  std::string found;
  if (!FindIgnoringCaseIn(folder.fd(), folder.hostPath(), name, found)) {
    errno = error;
    return false;
  }
  actual = std::move(found);
  return fstatat(folder.fd(), actual.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

// The root's parent as the system gives it: the drive's folder for a root right below the drive,
// else the parent's Windows name looked up as every other path is.
int OpenRootParent(char drive, const DrivePath& path, size_t rootDepth, std::string& hostPath) {
  if (rootDepth == 1) {
    hostPath = path.driveFolder;
    return OpenDriveFolder(path);
  }
  std::string parent{drive, ':'};
  for (size_t i = 0; i + 1 < rootDepth; ++i) {
    parent += '\\';
    parent.append(path.names[i]);
  }
  if (!ToHostPath(parent.c_str(), Lookup::Existing, hostPath)) {
    errno = ENOENT;
    return -1;
  }
  return open(hostPath.c_str(), kFolderFlags);
}

// OpenExactFolder from the drive's folder kept for the tree (KeptTreeHandles.h).
bool OpenExactTreeFolder(const DrivePath& path, size_t levels, FolderHandle& out) {
  if (!g_wholePathCall.load(std::memory_order_relaxed)) {
    return OpenExactFolderByLevels(path, levels, out);
  }
  FolderHandle drive;
  if (!ShareKeptDriveFolder(path.driveFolder, drive)) {
    const int fd = OpenDriveFolder(path);
    if (fd < 0) {
      return false;
    }
    drive.Reset(fd, path.driveFolder);
    KeepDriveFolder(drive);
  }
  switch (OpenWholePath(drive.fd(), path, levels, out)) {
    case WholePath::Opened:
      return true;
    case WholePath::Refused:
      return false;
    case WholePath::NotOffered:
      break;
  }
  return OpenExactFolderByLevels(path, levels, out);
}

bool OpenTreeLevels(char drive, const DrivePath& path, size_t rootDepth, size_t levels, bool make,
                    FolderHandle& out) {
  // Every level as written, the usual case: one call that refuses a link anywhere on the way
  // (above the root too; where that fails the walk below takes the levels above as they are).
  if (levels >= 1 && OpenExactTreeFolder(path, levels, out)) {
    return true;
  }
  std::string hostPath;
  const int parent = OpenRootParent(drive, path, rootDepth, hostPath);
  return WalkLevels(parent, std::move(hostPath), path, rootDepth - 1, levels, make, out);
}

// What a checked folder is handed on by: the drive and the names as the caller spelt them.
std::string FolderKey(char drive, const DrivePath& path, size_t levels) {
  std::string key{FoldCase(drive), ':'};
  for (size_t i = 0; i < levels; ++i) {
    key += '\\';
    key.append(path.names[i]);
  }
  return key;
}

}  // namespace

TreeFolder OpenTreeFolder(const char* path, size_t dropLast, bool make, DrivePath& split,
                          FolderHandle& out) {
  const size_t rootDepth = GuardedRootDepth(path);
  if (rootDepth == 0) {
    return TreeFolder::Outside;
  }
  // A name Windows refuses, "." or "..", or a drive without a folder: nothing to walk.
  if (!SplitDrivePath(path, split) || split.names.size() < rootDepth || dropLast > 1) {
    errno = ENOENT;
    return TreeFolder::Failed;
  }
  const size_t levels = split.names.size() - dropLast;
  // The root's parent lies outside the tree: taken as the system gives it, never handed on.
  if (levels < rootDepth) {
    return OpenTreeLevels(path[0], split, rootDepth, levels, make, out) ? TreeFolder::Opened
                                                                        : TreeFolder::Failed;
  }
  std::string key = FolderKey(path[0], split, levels);
  if (TakeCheckedFolder(key, out)) {
    return TreeFolder::Opened;
  }
  if (!OpenTreeLevels(path[0], split, rootDepth, levels, make, out)) {
    return TreeFolder::Failed;
  }
  if (make) {  // folder creation: the open of the file in it comes next
    HandOnCheckedFolder(std::move(key), out);
  }
  return TreeFolder::Opened;
}

}  // namespace tess::platform::posix

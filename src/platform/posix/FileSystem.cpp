// File, directory and time primitives of the simulated host.
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/DirectoryLevels.h"
#include "platform/WindowsPath.h"
#include "platform/posix/FolderNames.h"
#include "platform/posix/FolderWalk.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostStat.h"
#include "platform/posix/OpenFiles.h"

namespace tess::platform {
namespace {

bool Existing(const char* path, std::string& hostPath) {
  if (!posix::ToHostPath(path, posix::Lookup::Existing, hostPath)) {
    errno = ENOENT;
    return false;
  }
  return true;
}

// The entry a path in the guarded tree names, found in its folder held open (FolderWalk.h):
// Outside for a path not in the tree, which the caller looks up by name as before.
enum class TreeEntry { Outside, Found, Failed };
TreeEntry FindTreeEntry(const char* path, posix::FolderHandle& folder, std::string& name,
                        struct stat& status) {
  posix::DrivePath drivePath;
  switch (posix::OpenTreeFolder(path, 1, false, drivePath, folder)) {
    case posix::TreeFolder::Outside:
      return TreeEntry::Outside;
    case posix::TreeFolder::Failed:
      return TreeEntry::Failed;
    case posix::TreeFolder::Opened:
      break;
  }
  return posix::EntryIn(folder, drivePath.names.back(), name, status) ? TreeEntry::Found
                                                                      : TreeEntry::Failed;
}

// Where a primitive acts: relative to a folder held open (the guarded tree), or by host path.
struct Target {
  int at = AT_FDCWD;
  std::string name;  // the entry in `at`, or the whole host path
  struct stat status {};
  posix::FolderHandle folder;
};

// The entry `path` names, not followed: through the guarded tree's handles when it lies there,
// else by its host path.
bool FindTarget(const char* path, Target& target) {
  switch (FindTreeEntry(path, target.folder, target.name, target.status)) {
    case TreeEntry::Found:
      target.at = target.folder.fd();
      return true;
    case TreeEntry::Failed:
      return false;
    case TreeEntry::Outside:
      break;
  }
  return Existing(path, target.name) && lstat(target.name.c_str(), &target.status) == 0;
}

}  // namespace

bool QueryStatus(const char* path, FileStatus& out) {
  std::string hostPath;
  struct stat host;
  if (!Existing(path, hostPath) || stat(hostPath.c_str(), &host) != 0) {
    return false;
  }
  out = posix::ToFileStatus(host);
  return true;
}

bool IsDirectory(const char* path) {
  FileStatus status;
  return QueryStatus(path, status) && (status.mode & kModeTypeMask) == kModeDirectory;
}

// One status that does not follow a link: a directory there is a directory and no link. Folder
// creation asks this of every level of every file it writes.
bool IsPlainDirectory(const char* path) {
  std::string hostPath;
  struct stat host;
  return Existing(path, hostPath) && lstat(hostPath.c_str(), &host) == 0 && S_ISDIR(host.st_mode);
}

bool MakeDirectory(const char* path) {
  posix::DrivePath drivePath;
  posix::FolderHandle folder;
  switch (posix::OpenTreeFolder(path, 1, false, drivePath, folder)) {
    case posix::TreeFolder::Failed:
      return false;
    case posix::TreeFolder::Opened: {
      std::string name;
      struct stat host;
      if (posix::EntryIn(folder, drivePath.names.back(), name, host)) {
        errno = EEXIST;
        return false;
      }
      if (mkdirat(folder.fd(), name.c_str(), 0777) != 0) {
        return false;
      }
      posix::NoteCreatedIn(folder.fd(), folder.hostPath(), name);
      return true;
    }
    case posix::TreeFolder::Outside:
      break;
  }
  std::string hostPath;
  if (!posix::ToHostPath(path, posix::Lookup::ForCreation, hostPath)) {
    errno = ENOENT;
    return false;
  }
  if (mkdir(hostPath.c_str(), 0777) != 0) {
    return false;
  }
  posix::NoteCreated(hostPath);
  return true;
}

bool RemoveDirectory(const char* path) {
  Target target;
  if (!FindTarget(path, target)) {
    return false;
  }
  if (!S_ISDIR(target.status.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (posix::IsReadOnly(target.status)) {
    errno = EACCES;
    return false;
  }
  return unlinkat(target.at, target.name.c_str(), AT_REMOVEDIR) == 0;
}

bool RemoveFile(const char* path) {
  Target target;
  if (!FindTarget(path, target)) {
    return false;
  }
  const struct stat& host = target.status;
  if (S_ISDIR(host.st_mode) || posix::IsReadOnly(host) || posix::IsOpen(host.st_dev, host.st_ino)) {
    errno = EACCES;
    return false;
  }
  return unlinkat(target.at, target.name.c_str(), 0) == 0;
}

// Never through a link: chmod would change whatever the link points to.
bool SetPermission(const char* path, uint16_t mode) {
  Target target;
  if (!FindTarget(path, target)) {
    return false;
  }
  if (S_ISLNK(target.status.st_mode)) {
    errno = ELOOP;
    return false;
  }
  mode_t bits = target.status.st_mode & 07777;
  if ((mode & kModeWrite) != 0) {
    bits |= S_IWUSR;
  } else {
    bits &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  }
  // AT_SYMLINK_NOFOLLOW also refuses a link planted since the status was taken.
  return fchmodat(target.at, target.name.c_str(), bits, AT_SYMLINK_NOFOLLOW) == 0;
}

// The Windows runtime sets times through the file opened for writing, so a read-only file or a
// directory refuses them; so does a link, which is never followed.
// The quick way (FolderWalk.h) finds the file in its folder held open, the way the lookup would,
// and sets the times relative to that folder; anything it does not answer takes the whole path.
bool SetFileTimes(const char* path, int64_t accessTime, int64_t modificationTime) {
  posix::DrivePath drivePath;
  posix::FolderHandle folder;
  std::string hostPath;
  struct stat host;
  int at = AT_FDCWD;
  const TreeEntry tree = FindTreeEntry(path, folder, hostPath, host);
  if (tree == TreeEntry::Failed) {
    return false;
  }
  if (tree == TreeEntry::Found) {
    at = folder.fd();
  } else if (path != nullptr && posix::SplitDrivePath(path, drivePath) &&
             !drivePath.names.empty() &&
             posix::OpenFolderAsLookedUp(drivePath, drivePath.names.size() - 1, folder)) {
    if (!posix::EntryIn(folder, drivePath.names.back(), hostPath, host)) {
      return false;
    }
    at = folder.fd();
  } else if (!Existing(path, hostPath) || lstat(hostPath.c_str(), &host) != 0) {
    return false;
  }
  if (!S_ISREG(host.st_mode) || posix::IsReadOnly(host)) {
    errno = EACCES;
    return false;
  }
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(accessTime);
  times[0].tv_nsec = 0;
  times[1].tv_sec = static_cast<time_t>(modificationTime);
  times[1].tv_nsec = 0;
  return utimensat(at, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsLink(const char* path) {
  std::string hostPath;
  struct stat host;
  return Existing(path, hostPath) && lstat(hostPath.c_str(), &host) == 0 && S_ISLNK(host.st_mode);
}

bool RemoveLink(const char* path) {
  Target target;
  if (!FindTarget(path, target)) {
    return false;
  }
  if (!S_ISLNK(target.status.st_mode)) {
    errno = EINVAL;
    return false;
  }
  return unlinkat(target.at, target.name.c_str(), 0) == 0;
}

// In the guarded tree, walked with handles (FolderWalk.h), so that each level is checked for a
// link in the same step that goes into it, and nothing is made through a level swapped
// meanwhile. Outside it a folder that is there as written, the usual case, takes one call; the
// rest goes level by level over the one-level primitives as on every platform.
bool CreateAllDirectories(const char* filePath) {
  if (filePath != nullptr) {
    const std::string_view path(filePath);
    const size_t last = LastSeparator(path);
    if (last != std::string_view::npos) {
      const std::string folderPath(path.substr(0, last));
      posix::DrivePath directory;
      posix::FolderHandle held;
      switch (posix::OpenTreeFolder(folderPath.c_str(), 0, true, directory, held)) {
        case posix::TreeFolder::Opened:
          return true;
        case posix::TreeFolder::Failed:
          return false;
        case posix::TreeFolder::Outside:
          break;
      }
      if (posix::SplitDrivePath(folderPath, directory) && !directory.names.empty() &&
          posix::OpenExactFolder(directory, directory.names.size(), held)) {
        return true;
      }
    }
  }
  return CreateDirectoryLevels(filePath);
}

int64_t CurrentTime() {
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace tess::platform

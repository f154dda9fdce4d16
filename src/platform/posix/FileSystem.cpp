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
  std::string hostPath;
  struct stat host;
  if (!Existing(path, hostPath) || lstat(hostPath.c_str(), &host) != 0) {
    return false;
  }
  if (!S_ISDIR(host.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (posix::IsReadOnly(host)) {
    errno = EACCES;
    return false;
  }
  return rmdir(hostPath.c_str()) == 0;
}

bool RemoveFile(const char* path) {
  std::string hostPath;
  struct stat host;
  if (!Existing(path, hostPath) || lstat(hostPath.c_str(), &host) != 0) {
    return false;
  }
  if (S_ISDIR(host.st_mode) || posix::IsReadOnly(host) || posix::IsOpen(host.st_dev, host.st_ino)) {
    errno = EACCES;
    return false;
  }
  return unlink(hostPath.c_str()) == 0;
}

// Never through a link: chmod would change whatever the link points to.
bool SetPermission(const char* path, uint16_t mode) {
  std::string hostPath;
  struct stat host;
  if (!Existing(path, hostPath) || lstat(hostPath.c_str(), &host) != 0) {
    return false;
  }
  if (S_ISLNK(host.st_mode)) {
    errno = ELOOP;
    return false;
  }
  mode_t bits = host.st_mode & 07777;
  if ((mode & kModeWrite) != 0) {
    bits |= S_IWUSR;
  } else {
    bits &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  }
  // AT_SYMLINK_NOFOLLOW also refuses a link planted since the lstat.
  return fchmodat(AT_FDCWD, hostPath.c_str(), bits, AT_SYMLINK_NOFOLLOW) == 0;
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
  if (path != nullptr && posix::SplitDrivePath(path, drivePath) && !drivePath.names.empty() &&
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
  std::string hostPath;
  struct stat host;
  if (!Existing(path, hostPath) || lstat(hostPath.c_str(), &host) != 0) {
    return false;
  }
  if (!S_ISLNK(host.st_mode)) {
    errno = EINVAL;
    return false;
  }
  return unlink(hostPath.c_str()) == 0;
}

// Walked with handles (FolderWalk.h), so that each level is checked for a link in the same step
// that goes into it, and nothing is made through a level swapped meanwhile. A folder that is
// there as written, the usual case, takes one call; the drive's root, relative, network and "."
// or ".." paths go level by level over the one-level primitives as on every platform.
bool CreateAllDirectories(const char* filePath) {
  if (filePath != nullptr) {
    const std::string_view path(filePath);
    const size_t last = LastSeparator(path);
    posix::DrivePath directory;
    if (last != std::string_view::npos && posix::SplitDrivePath(path.substr(0, last), directory) &&
        !directory.names.empty()) {
      posix::FolderHandle folder;
      if (posix::OpenExactFolder(directory, directory.names.size(), folder)) {
        return true;
      }
      const posix::Made walk = posix::MakeFolders(directory, directory.names.size());
      if (walk != posix::Made::Unanswered) {
        return walk == posix::Made::Done;
      }
    }
  }
  return CreateDirectoryLevels(filePath);
}

int64_t CurrentTime() {
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace tess::platform

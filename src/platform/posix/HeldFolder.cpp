// Held folders of the simulated host: a directory descriptor opened without following a link,
// listed through a duplicate of it, and every removal made relative to it (unlinkat), so that a
// name swapped for a link between the listing and the removal is seen as a link, not followed.
#include "platform/HeldFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ListingOrder.h"
#include "platform/Wildcard.h"
#include "platform/posix/FolderWalk.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostStat.h"
#include "platform/posix/KeptTreeHandles.h"
#include "platform/posix/OpenFiles.h"

namespace tess::platform {
namespace {

constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

class PosixHeldFolder final : public HeldFolder {
 public:
  explicit PosixHeldFolder(int fd) : fd_(fd) {}
  ~PosixHeldFolder() override { close(fd_); }
  PosixHeldFolder(const PosixHeldFolder&) = delete;
  PosixHeldFolder& operator=(const PosixHeldFolder&) = delete;

  std::vector<ListingEntry> Entries(std::string_view pattern) override {
    std::vector<ListingEntry> entries;
    // The stream takes its own descriptor, so that closing it leaves this folder held.
    const int listed = openat(fd_, ".", kListFlags);
    DIR* directory = listed >= 0 ? fdopendir(listed) : nullptr;
    if (directory == nullptr) {
      if (listed >= 0) {
        close(listed);
      }
      return entries;
    }
    while (const dirent* found = readdir(directory)) {
      const std::string_view name = found->d_name;
      if (name == "." || name == ".." || (!pattern.empty() && !MatchesWildcard(pattern, name))) {
        continue;
      }
      entries.push_back(Describe(found->d_name));
    }
    closedir(directory);
    std::sort(entries.begin(), entries.end(), ListedBefore);
    return entries;
  }

  std::unique_ptr<HeldFolder> OpenSubfolder(const std::string& name) override {
    const int below = openat(fd_, name.c_str(), kListFlags);
    if (below < 0) {
      return nullptr;
    }
    return std::make_unique<PosixHeldFolder>(below);
  }

  bool RemoveFile(const std::string& name) override {
    struct stat host;
    if (!Status(name, host)) {
      return false;
    }
    if (!S_ISREG(host.st_mode) || posix::IsReadOnly(host) ||
        posix::IsOpen(host.st_dev, host.st_ino)) {
      errno = EACCES;
      return false;
    }
    return unlinkat(fd_, name.c_str(), 0) == 0;
  }

  bool RemoveLink(const std::string& name) override {
    struct stat host;
    if (!Status(name, host)) {
      return false;
    }
    if (!S_ISLNK(host.st_mode)) {
      errno = EINVAL;
      return false;
    }
    return unlinkat(fd_, name.c_str(), 0) == 0;
  }

  bool RemoveSubfolder(const std::string& name) override {
    struct stat host;
    if (!Status(name, host)) {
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
    // A folder handed on by the last folder creation may be this one or lie below it.
    posix::DropCheckedFolder();
    // AT_REMOVEDIR refuses a link put in the folder's place since the status was taken.
    return unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0;
  }

  bool MakeWritable(const std::string& name) override {
    struct stat host;
    if (!Status(name, host)) {
      return false;
    }
    if (S_ISLNK(host.st_mode)) {
      errno = ELOOP;
      return false;
    }
    const mode_t bits = (host.st_mode & 07777) | S_IWUSR;
    return fchmodat(fd_, name.c_str(), bits, AT_SYMLINK_NOFOLLOW) == 0;
  }

 private:
  bool Status(const std::string& name, struct stat& host) const {
    return fstatat(fd_, name.c_str(), &host, AT_SYMLINK_NOFOLLOW) == 0;
  }

  ListingEntry Describe(const char* name) const {
    ListingEntry entry;
    entry.name = name;
    struct stat host;
    if (Status(entry.name, host)) {
      entry.isLink = S_ISLNK(host.st_mode);
      entry.isDirectory = S_ISDIR(host.st_mode);  // a link to a folder is a link, not a folder
      entry.readOnly = !entry.isLink && posix::IsReadOnly(host);
      struct stat target;
      entry.linksToFolder =
          entry.isLink && fstatat(fd_, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    return entry;
  }

  int fd_;
};

}  // namespace

std::unique_ptr<HeldFolder> HeldFolder::Open(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    return nullptr;
  }
  int fd = -1;
  posix::DrivePath drivePath;
  posix::FolderHandle folder;
  switch (posix::OpenTreeFolder(path, 0, false, drivePath, folder)) {
    case posix::TreeFolder::Failed:
      return nullptr;
    case posix::TreeFolder::Opened:
      // The walk holds the folder for looking in; listing needs it opened for reading.
      fd = openat(folder.fd(), ".", kListFlags);
      break;
    case posix::TreeFolder::Outside: {
      // Outside the tree the levels above are taken as the system gives them; the folder itself
      // must not be a link.
      std::string hostPath;
      if (!posix::ToHostPath(path, posix::Lookup::Existing, hostPath)) {
        errno = ENOENT;
        return nullptr;
      }
      while (hostPath.size() > 1 && hostPath.back() == '/') {
        hostPath.pop_back();
      }
      fd = open(hostPath.c_str(), kListFlags);
      break;
    }
  }
  if (fd < 0) {
    return nullptr;
  }
  return std::make_unique<PosixHeldFolder>(fd);
}

}  // namespace tess::platform

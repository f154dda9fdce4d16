// Library files held open on the simulated host (Library.h). The file is opened relative to its
// folder, reached from the drive's folder without a link (FolderWalk.h), and loaded through that
// same open file, so that no rename or link between the check and the load can put other bytes
// in its place.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Library.h"
#include "platform/posix/DlLibrary.h"
#include "platform/posix/FolderWalk.h"
#include "platform/posix/HostPath.h"

namespace tess::platform {

namespace {

enum class Found { File, Missing, NotPlain, Unusable };

// The entry a Windows path names, as the lookup resolves it, in its folder opened without a link
// on the way; `status` is the entry's own (a link not followed).
Found FindFile(const std::string& path, posix::FolderHandle& folder, std::string& name,
               struct stat& status) {
  posix::DrivePath drivePath;
  if (!posix::SplitDrivePath(path, drivePath) || drivePath.names.empty()) {
    return Found::Unusable;
  }
  if (!posix::OpenFolderAsLookedUp(drivePath, drivePath.names.size() - 1, folder)) {
    // A link or a missing folder on the way; which of the two says what is reported.
    std::string hostPath;
    struct stat any;
    const bool there = posix::ToHostPath(path.c_str(), posix::Lookup::Existing, hostPath) &&
                       lstat(hostPath.c_str(), &any) == 0;
    return there ? Found::NotPlain : Found::Missing;
  }
  if (!posix::EntryIn(folder, drivePath.names.back(), name, status)) {
    return Found::Missing;
  }
  return S_ISREG(status.st_mode) ? Found::File : Found::NotPlain;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string FdName(int fd) {
  char name[32];
  std::snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
  return name;
}

// dlopen takes a library already loaded under the same name instead of opening the file, and a
// descriptor's number is used again once it is closed: a library that stays loaded (one marked
// not to be unloaded) keeps its "/proc/self/fd/N". Another number of the same open file is
// taken until the name is free, so that dlopen opens the held file itself.
void* OpenThroughFd(int fd) {
  std::vector<int> copies;
  int number = fd;
  void* handle = nullptr;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = FdName(number);
    if (void* taken = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
      dlclose(taken);
      number = fcntl(fd, F_DUPFD_CLOEXEC, number + 1);
      if (number < 0) {
        break;
      }
      copies.push_back(number);
      continue;
    }
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    break;
  }
  for (int copy : copies) {
    close(copy);
  }
  return handle;
}

class PosixLibraryFile final : public LibraryFile {
 public:
  PosixLibraryFile(std::string path, int fd, const struct stat& status)
      : path_(std::move(path)), fd_(fd), status_(status) {}
  ~PosixLibraryFile() override { close(fd_); }

  uint64_t Size() const override { return static_cast<uint64_t>(status_.st_size); }

  bool ReadAt(uint64_t offset, void* buffer, size_t size) override {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
      const ssize_t got = pread(fd_, bytes, size, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got <= 0) {
        return false;
      }
      bytes += got;
      offset += static_cast<uint64_t>(got);
      size -= static_cast<size_t>(got);
    }
    return true;
  }

  std::unique_ptr<Library> Load(Loaded& result) override {
    // The library registers itself under its name, so that name must still be this file: one
    // renamed away and replaced since it was opened would leave the registration naming the
    // replacement.
    posix::FolderHandle folder;
    std::string name;
    struct stat now;
    if (FindFile(path_, folder, name, now) != Found::File || !SameFile(now, status_)) {
      result = Loaded::NotThisOne;
      return nullptr;
    }
    void* handle = OpenThroughFd(fd_);
    if (handle == nullptr) {
      result = Loaded::Failed;
      return nullptr;
    }
    result = Loaded::Done;
    return posix::WrapDlHandle(handle);
  }

 private:
  std::string path_;
  int fd_;
  struct stat status_;
};

}  // namespace

std::unique_ptr<LibraryFile> LibraryFile::Open(const char* path, Opened& result) {
  result = Opened::Failed;
  if (path == nullptr || path[0] == '\0') {
    return nullptr;
  }
  posix::FolderHandle folder;
  std::string name;
  struct stat status;
  switch (FindFile(path, folder, name, status)) {
    case Found::File:
      break;
    case Found::Missing:
      result = Opened::Missing;
      return nullptr;
    case Found::NotPlain:
      result = Opened::NotPlain;
      return nullptr;
    case Found::Unusable:
      return nullptr;
  }
  // O_NOFOLLOW and O_NONBLOCK: a link or FIFO put in its place since it was looked at is refused
  // or opened without waiting, and then refused as not a plain file.
  const int fd = openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    result = errno == ELOOP ? Opened::NotPlain : errno == ENOENT ? Opened::Missing : Opened::Failed;
    return nullptr;
  }
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    result = Opened::NotPlain;
    return nullptr;
  }
  result = Opened::Held;
  return std::make_unique<PosixLibraryFile>(path, fd, status);
}

}  // namespace tess::platform

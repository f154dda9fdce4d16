// File streams of the simulated host. The host itself refuses to write a read-only file,
// because the machines here run as root, whom permission bits do not stop, and it keeps count
// of the files it holds open so that they cannot be deleted, as on Windows. Writing never
// follows a link, and nothing but a plain file is ever read from, so that a FIFO or a device in
// the place of a file cannot hold the program up.
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/StdioStream.h"
#include "platform/posix/DescriptorStream.h"
#include "platform/posix/FolderNames.h"
#include "platform/posix/FolderWalk.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostStat.h"
#include "platform/posix/OpenFiles.h"

namespace tess::platform {
namespace {

// The stream gets its buffer from here, sized by the status taken at the open (the C library
// would ask for the status again to size its own). A file being written gets at least
// kWriteBuffer, a file just made exactly that: the installer writes each file in one piece, and
// a file that fits goes out in one write, not one per disk block and the rest.
constexpr size_t kWriteBuffer = 64 * 1024;

size_t BufferSize(const struct stat& status, bool writing) {
  constexpr blksize_t kLargest = 1 << 20;
  const size_t size = status.st_blksize > 0 && status.st_blksize <= kLargest
                          ? static_cast<size_t>(status.st_blksize)
                          : static_cast<size_t>(BUFSIZ);
  return writing && size < kWriteBuffer ? kWriteBuffer : size;
}

// What the open knows of the file it opened: its status, or for a file it has just made
// exclusively, only that it is a new plain file (no status call is spent to learn more).
struct Opened {
  const struct stat* status;  // null for a file just made
};

class PosixFile final : public StdioStream {
 public:
  PosixFile(FILE* stream, int fd, bool text, bool writing, Opened opened)
      : StdioStream(stream, text),
        fd_(fd),
        writing_(writing),
        bufferSize_(opened.status != nullptr ? BufferSize(*opened.status, writing) : kWriteBuffer),
        buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_)) {
    setvbuf(stream, buffer_.get(), _IOFBF, bufferSize_);
    if (opened.status == nullptr) {
      posix::NoteOpenedUnnamed(fd_);
      return;
    }
    posix::NoteOpened(fd_, opened.status->st_dev, opened.status->st_ino);
    if (!S_ISREG(opened.status->st_mode)) {
      RefuseReads();
    }
  }
  ~PosixFile() override { Close(); }

  bool Close() override {
    if (!closed_) {
      closed_ = true;
      posix::NoteClosed(fd_);
    }
    return StdioStream::Close();
  }

  bool SeekStream(uint64_t offset) override {
    return fseeko(Stream(), static_cast<off_t>(offset), SEEK_SET) == 0;
  }

  bool Status(FileStatus& out) override {
    struct stat host;
    if (Stream() == nullptr || fstat(fd_, &host) != 0) {
      return false;
    }
    out = posix::ToFileStatus(host);
    return true;
  }

  // As on Windows, where times are set through a handle opened for writing.
  bool SetTimes(int64_t accessTime, int64_t modificationTime) override {
    if (!writing_) {
      errno = EACCES;
      return false;
    }
    if (Stream() == nullptr || Error() || fflush(Stream()) != 0) {
      return false;
    }
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(accessTime);
    times[0].tv_nsec = 0;
    times[1].tv_sec = static_cast<time_t>(modificationTime);
    times[1].tv_nsec = 0;
    return futimens(fd_, times) == 0;
  }

 private:
  int fd_;  // the stream's, open while the stream is
  bool writing_;
  size_t bufferSize_;
  std::unique_ptr<char[]> buffer_;  // outlives the stream: ~PosixFile closes it first
  bool closed_ = false;
};

bool IsWriteMode(OpenMode mode) {
  return mode == OpenMode::WriteBinary || mode == OpenMode::WriteBinaryNew ||
         mode == OpenMode::WriteText;
}

// Non-blocking, so that opening a FIFO does not wait for a writer; reads of anything but a
// plain file are refused by the stream.
int OpenForReading(const std::string& hostPath, struct stat& status) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0 && (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))) {
    close(fd);
    errno = EACCES;  // what Windows answers for a directory
    return -1;
  }
  return fd;
}

// `name` in the folder `at` (AT_FDCWD for a whole host path). A link in the place of the file
// goes as a link, whatever it points to, and a plain file is made in its place: a write through a
// link planted in the product tree would land wherever whoever planted it chose.
int OpenForWriting(int at, const char* name, OpenMode mode) {
  struct stat status;
  bool exists = fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISLNK(status.st_mode)) {
    if (unlinkat(at, name, 0) != 0 && errno != ENOENT) {
      return -1;
    }
    exists = fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
  }
  bool replaced = false;
  if (exists) {
    if (mode == OpenMode::WriteBinaryNew) {
      errno = EEXIST;
      return -1;
    }
    // A name with another link elsewhere (a hard link made into the tree) is taken out and made
    // anew: written in place, or made writable first, the other name would get these bytes and
    // lose its read-only attribute, which are its own.
    if (S_ISREG(status.st_mode) && status.st_nlink > 1) {
      if (posix::IsOpen(status.st_dev, status.st_ino) ||
          (unlinkat(at, name, 0) != 0 && errno != ENOENT)) {
        errno = EACCES;
        return -1;
      }
      replaced = true;
    } else if (!S_ISREG(status.st_mode) || posix::IsReadOnly(status)) {
      errno = EACCES;
      return -1;
    }
  }
  // O_NOFOLLOW: a link planted again since it was removed makes the open fail, not follow it.
  // O_EXCL for a name just taken out: whatever appears there meanwhile is refused, not written.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  flags |= mode == OpenMode::WriteBinaryNew || replaced ? O_EXCL : O_TRUNC;
  return openat(at, name, flags, 0666);
}

// The quick way for a file whose folder is reached without a link, its names resolved as the
// lookup resolves them (FolderWalk.h): the file is opened relative to the folder held open, so it
// lands in the folder that was checked even if a level is swapped meanwhile. `name` becomes the
// name used; `made` tells a new file made exclusively (a new plain file, nothing else).
int OpenInFolder(const posix::FolderHandle& folder, std::string_view leaf, OpenMode mode,
                 std::string& name, bool& made) {
  name.assign(leaf);
  made = false;
  std::string found;
  if (!posix::FindIgnoringCaseIn(folder.fd(), folder.hostPath(), leaf, found)) {
    // No entry of this name in any case, as the folder's status says it was when last read:
    // made anew. O_EXCL refuses an entry that has appeared since; the full checks then decide.
    const int fd = openat(folder.fd(), name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) {
      made = fd >= 0;
      return fd;
    }
  }
  struct stat status;
  posix::EntryIn(folder, leaf, name, status);
  return OpenForWriting(folder.fd(), name.c_str(), mode);
}

std::unique_ptr<File> Stream(int fd, OpenMode mode, Opened opened) {
  const bool writing = IsWriteMode(mode);
  // A stream read from keeps the C library's own: its large reads go straight to the caller.
  FILE* stream = writing ? posix::OpenDescriptorStream(fd) : fdopen(fd, "rb");
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  bool text = mode == OpenMode::ReadText || mode == OpenMode::WriteText;
  return std::make_unique<PosixFile>(stream, fd, text, writing, opened);
}

// Writing through the quick way when it applies; null with `used` false when it does not. In the
// guarded tree it always applies: a folder that cannot be reached without a link fails the open.
std::unique_ptr<File> OpenForWritingInFolder(const char* path, OpenMode mode, bool& used) {
  posix::DrivePath drivePath;
  posix::FolderHandle folder;
  const posix::TreeFolder tree = posix::OpenTreeFolder(path, 1, false, drivePath, folder);
  if (tree == posix::TreeFolder::Outside) {
    used = posix::SplitDrivePath(path, drivePath) && !drivePath.names.empty() &&
           posix::OpenFolderAsLookedUp(drivePath, drivePath.names.size() - 1, folder);
  } else {
    used = true;
  }
  if (!used || tree == posix::TreeFolder::Failed) {
    return nullptr;
  }
  std::string name;
  bool made = false;
  const int fd = OpenInFolder(folder, drivePath.names.back(), mode, name, made);
  if (fd < 0) {
    return nullptr;
  }
  posix::NoteCreatedIn(folder.fd(), folder.hostPath(), name);
  if (made) {
    return Stream(fd, mode, Opened{nullptr});
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    close(fd);
    return nullptr;
  }
  return Stream(fd, mode, Opened{&status});
}

}  // namespace

std::unique_ptr<File> File::Open(const char* path, OpenMode mode) {
  bool writing = IsWriteMode(mode);
  if (writing && path != nullptr) {
    bool used = false;
    std::unique_ptr<File> file = OpenForWritingInFolder(path, mode, used);
    if (used) {
      return file;
    }
  }
  std::string hostPath;
  if (!posix::ToHostPath(path, writing ? posix::Lookup::ForCreation : posix::Lookup::Existing,
                         hostPath)) {
    errno = ENOENT;
    return nullptr;
  }
  struct stat status;
  int fd =
      writing ? OpenForWriting(AT_FDCWD, hostPath.c_str(), mode) : OpenForReading(hostPath, status);
  if (fd < 0) {
    return nullptr;
  }
  if (writing) {
    posix::NoteCreated(hostPath);
    if (fstat(fd, &status) != 0) {
      close(fd);
      return nullptr;
    }
  }
  return Stream(fd, mode, Opened{&status});
}

}  // namespace tess::platform

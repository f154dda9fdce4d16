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

#include "platform/StdioStream.h"
#include "platform/posix/FolderNames.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostStat.h"
#include "platform/posix/OpenFiles.h"

namespace tess::platform {
namespace {

class PosixFile final : public StdioStream {
 public:
  PosixFile(FILE* stream, bool text, const struct stat& status)
      : StdioStream(stream, text), device_(status.st_dev), inode_(status.st_ino) {
    posix::NoteOpened(device_, inode_);
    if (!S_ISREG(status.st_mode)) {
      RefuseReads();
    }
  }
  ~PosixFile() override { Close(); }

  bool Close() override {
    if (!closed_) {
      closed_ = true;
      posix::NoteClosed(device_, inode_);
    }
    return StdioStream::Close();
  }

  bool SeekStream(uint64_t offset) override {
    return fseeko(Stream(), static_cast<off_t>(offset), SEEK_SET) == 0;
  }

  bool Status(FileStatus& out) override {
    struct stat host;
    if (Stream() == nullptr || fstat(fileno(Stream()), &host) != 0) {
      return false;
    }
    out = posix::ToFileStatus(host);
    return true;
  }

 private:
  dev_t device_;
  ino_t inode_;
  bool closed_ = false;
};

bool IsWriteMode(OpenMode mode) {
  return mode == OpenMode::WriteBinary || mode == OpenMode::WriteBinaryNew ||
         mode == OpenMode::WriteText;
}

// Non-blocking, so that opening a FIFO does not wait for a writer; reads of anything but a
// plain file are refused by the stream.
int OpenForReading(const std::string& hostPath) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status;
  if (fd >= 0 && (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))) {
    close(fd);
    errno = EACCES;  // what Windows answers for a directory
    return -1;
  }
  return fd;
}

// A link in the place of the file goes as a link, whatever it points to, and a plain file is
// made in its place: a write through a link planted in the product tree would land wherever
// whoever planted it chose.
bool RemovePlantedLink(const std::string& hostPath) {
  struct stat status;
  if (lstat(hostPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
    return true;
  }
  return unlink(hostPath.c_str()) == 0 || errno == ENOENT;
}

int OpenForWriting(const std::string& hostPath, OpenMode mode) {
  if (!RemovePlantedLink(hostPath)) {
    return -1;
  }
  struct stat status;
  if (lstat(hostPath.c_str(), &status) == 0) {
    if (mode == OpenMode::WriteBinaryNew) {
      errno = EEXIST;
      return -1;
    }
    if (!S_ISREG(status.st_mode) || posix::IsReadOnly(status)) {
      errno = EACCES;
      return -1;
    }
  }
  // O_NOFOLLOW: a link planted again since it was removed makes the open fail, not follow it.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  flags |= mode == OpenMode::WriteBinaryNew ? O_EXCL : O_TRUNC;
  return open(hostPath.c_str(), flags, 0666);
}

}  // namespace

std::unique_ptr<File> File::Open(const char* path, OpenMode mode) {
  bool writing = IsWriteMode(mode);
  std::string hostPath;
  if (!posix::ToHostPath(path, writing ? posix::Lookup::ForCreation : posix::Lookup::Existing,
                         hostPath)) {
    errno = ENOENT;
    return nullptr;
  }
  int fd = writing ? OpenForWriting(hostPath, mode) : OpenForReading(hostPath);
  if (fd < 0) {
    return nullptr;
  }
  if (writing) {
    posix::NoteCreated(hostPath);
  }
  struct stat status;
  FILE* stream = fstat(fd, &status) == 0 ? fdopen(fd, writing ? "wb" : "rb") : nullptr;
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  bool text = mode == OpenMode::ReadText || mode == OpenMode::WriteText;
  return std::make_unique<PosixFile>(stream, text, status);
}

}  // namespace tess::platform

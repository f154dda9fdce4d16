// Replacing a file of the simulated host in one step: the temporary file is made, checked and
// renamed relative to the folder held open (FolderWalk.h), so the rename lands in the folder that
// was walked without a link even if a level is swapped meanwhile. The host's own rules hold as for
// a write: a read-only file is refused (the machines run as root, whom a rename does not stop), a
// file this process holds open cannot be replaced (Windows refuses to), and nothing but a plain
// file or a link is ever put aside.
#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FaultInjection.h"
#include "platform/StdioStream.h"
#include "platform/posix/FolderWalk.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/HostStat.h"
#include "platform/posix/OpenFiles.h"

namespace tess::platform {
namespace {

constexpr int kNameAttempts = 64;

// Written through the stream every File is built on, so that the write-fault hook and the text
// mode are those of any other write.
class TemporaryStream final : public StdioStream {
 public:
  TemporaryStream(FILE* stream, bool text) : StdioStream(stream, text) {}

  int Descriptor() const { return Stream() == nullptr ? -1 : fileno(Stream()); }
  // What the C library holds written out, without closing.
  bool FlushBuffer() { return Stream() != nullptr && !Error() && fflush(Stream()) == 0; }

  bool SeekStream(uint64_t) override { return false; }
  bool Status(FileStatus&) override { return false; }
  // The replacement sets the times on the descriptor itself, just before the file is synced.
  bool SetTimes(int64_t, int64_t) override { return false; }
};

// The temporary file beside the target, removed with the object unless it was renamed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const posix::FolderHandle& folder) : folder_(folder) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    stream_.reset();
    if (!name_.empty()) {
      unlinkat(folder_.fd(), name_.c_str(), 0);
    }
  }

  // Made exclusively: a name that is there (a leftover, another process's) is never reused.
  bool Make(ContentMode mode) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "~tess%x-%x.tmp", static_cast<unsigned>(getpid()),
                    ++counter);
      const int fd =
          openat(folder_.fd(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0 && errno == EEXIST) {
        continue;
      }
      if (fd < 0) {
        return false;
      }
      name_ = name;
      FILE* stream = fdopen(fd, "wb");
      if (stream == nullptr) {
        close(fd);
        return false;
      }
      stream_ = std::make_unique<TemporaryStream>(stream, mode == ContentMode::Text);
      return true;
    }
    return false;
  }

  TemporaryStream& Stream() { return *stream_; }
  const std::string& Name() const { return name_; }
  void Renamed() { name_.clear(); }

 private:
  const posix::FolderHandle& folder_;
  std::string name_;
  std::unique_ptr<TemporaryStream> stream_;
};

// The folder of `path`, held open, and the file's last name. A path with a drive is walked as
// writes walk it, and refused where that walk does not answer (a link or a missing level on the
// way); one without a drive (the current drive or folder) is resolved by the lookup, as File::Open
// resolves it.
bool OpenTargetFolder(const char* path, posix::FolderHandle& folder, std::string& leaf) {
  const std::string_view windowsPath(path);
  posix::DrivePath drivePath;
  switch (posix::OpenTreeFolder(path, 1, false, drivePath, folder)) {
    case posix::TreeFolder::Opened:
      leaf.assign(drivePath.names.back());
      return true;
    case posix::TreeFolder::Failed:
      return false;
    case posix::TreeFolder::Outside:
      break;
  }
  if (windowsPath.size() >= 2 && windowsPath[1] == ':') {
    if (!posix::SplitDrivePath(windowsPath, drivePath) || drivePath.names.empty()) {
      return false;
    }
    leaf.assign(drivePath.names.back());
    return posix::OpenFolderAsLookedUp(drivePath, drivePath.names.size() - 1, folder);
  }
  std::string hostPath;
  if (!posix::ToHostPath(path, posix::Lookup::ForCreation, hostPath)) {
    return false;
  }
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash + 1 == hostPath.size()) {
    return false;
  }
  std::string parent = slash == 0 ? std::string("/") : hostPath.substr(0, slash);
  const int fd = open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return false;
  }
  leaf = hostPath.substr(slash + 1);
  folder.Reset(fd, std::move(parent));
  return true;
}

enum class Target {
  Absent,       // nothing, or a link, which goes as a link: a plain file takes its place
  Replaceable,  // a plain file that is not read-only nor held open
  ReadOnly,
  Refused,  // a folder or anything else that is no file, a file held open, or an error
};

// What is in the file's place now; `actual` is the entry's name as the lookup resolves it,
// `mode` the permission bits the new file keeps.
Target Inspect(const posix::FolderHandle& folder, std::string_view leaf, std::string& actual,
               mode_t& mode) {
  struct stat status;
  if (!posix::EntryIn(folder, leaf, actual, status)) {
    return errno == ENOENT ? Target::Absent : Target::Refused;
  }
  if (S_ISLNK(status.st_mode)) {
    return Target::Absent;
  }
  if (!S_ISREG(status.st_mode)) {
    return Target::Refused;
  }
  if (posix::IsReadOnly(status)) {
    return Target::ReadOnly;
  }
  if (posix::IsOpen(status.st_dev, status.st_ino)) {
    return Target::Refused;
  }
  mode = status.st_mode & 07777;
  return Target::Replaceable;
}

Replacement Refusal(Target target) {
  return target == Target::ReadOnly ? Replacement::ReadOnly : Replacement::Failed;
}

bool SetTimes(int fd, const ReplacementTimes& times) {
  struct timespec values[2];
  values[0].tv_sec = static_cast<time_t>(times.accessTime);
  values[0].tv_nsec = 0;
  values[1].tv_sec = static_cast<time_t>(times.modificationTime);
  values[1].tv_nsec = 0;
  return futimens(fd, values) == 0;
}

// The new name's entry in the folder on the disk too; the file itself is there already. Its
// failure is no failed save: the file is replaced, and a crash now leaves the old or the new one.
void SyncFolder(const posix::FolderHandle& folder) {
  const int fd = openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

Replacement ReplaceFileContents(const char* path, const void* bytes, size_t size, ContentMode mode,
                                const ReplacementTimes* times) {
  if (path == nullptr || (bytes == nullptr && size != 0)) {
    return Replacement::Failed;
  }
  posix::FolderHandle folder;
  std::string leaf;
  if (!OpenTargetFolder(path, folder, leaf)) {
    return Replacement::Failed;
  }
  std::string actual;
  mode_t keptMode = 0;
  Target target = Inspect(folder, leaf, actual, keptMode);
  if (target == Target::ReadOnly || target == Target::Refused) {
    return Refusal(target);
  }
  TemporaryFile temporary(folder);
  if (!temporary.Make(mode)) {
    return Replacement::Failed;
  }
  TemporaryStream& stream = temporary.Stream();
  if (size != 0 && stream.Write(bytes, size) != size) {
    return Replacement::Failed;
  }
  if (!stream.FlushBuffer()) {
    return Replacement::Failed;
  }
  // Looked at again just before the rename: what the file became while the new one was written
  // decides, and its permission bits are the ones kept.
  target = Inspect(folder, leaf, actual, keptMode);
  if (target == Target::ReadOnly || target == Target::Refused) {
    return Refusal(target);
  }
  const int fd = stream.Descriptor();
  if (target == Target::Replaceable && fchmod(fd, keptMode) != 0) {
    return Replacement::Failed;
  }
  if (times != nullptr && !SetTimes(fd, *times)) {
    return Replacement::Failed;
  }
  if (DiskFlushFails() || fsync(fd) != 0) {
    return Replacement::Failed;
  }
  if (renameat(folder.fd(), temporary.Name().c_str(), folder.fd(), actual.c_str()) != 0) {
    return Replacement::Failed;
  }
  temporary.Renamed();
  SyncFolder(folder);
  // Everything was written and synced before the rename; closing has nothing left to fail on.
  stream.Close();
  return Replacement::Done;
}

}  // namespace tess::platform

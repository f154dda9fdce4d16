// Replacing a file on Windows in one step: the temporary file is written through the C runtime
// (its text mode writes CR LF), pushed to the disk with FlushFileBuffers and moved over the file
// with MoveFileExA, which replaces the file's entry itself (a link there goes, its target is never
// written) and, with MOVEFILE_WRITE_THROUGH, returns once the move is on the disk. Windows itself
// refuses to replace a read-only file or one that another program holds open without delete
// sharing. No level of the folder may be a link or junction: the folder is checked once the
// temporary file is in it, so a level swapped later makes the move miss the temporary file and
// fail rather than land elsewhere.
#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <sys/utime.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/GuardedTree.h"
#include "platform/win32/GuardedReplacement.h"
#include "platform/win32/TemporaryStream.h"

namespace tess::platform {
namespace {

using win32::kKeptAttributes;
using win32::TemporaryStream;

constexpr int kNameAttempts = 64;
// The temporary file beside the target, removed with the object unless it was moved.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    stream_.reset();  // closed first: an open file cannot be deleted
    if (!path_.empty()) {
      DeleteFileA(path_.c_str());
    }
  }

  // Made exclusively (CREATE_NEW): a name that is there is never reused.
  bool Make(const std::string& folder, ContentMode mode, DWORD attributes) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "~tess%lx-%x.tmp", GetCurrentProcessId(), ++counter);
      const std::string path = folder + name;
      HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
          continue;
        }
        return false;
      }
      path_ = path;
      const bool text = mode == ContentMode::Text;
      const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                     _O_WRONLY | (text ? _O_TEXT : _O_BINARY));
      if (fd < 0) {
        CloseHandle(handle);
        return false;
      }
      FILE* stream = _fdopen(fd, text ? "wt" : "wb");
      if (stream == nullptr) {
        _close(fd);
        return false;
      }
      stream_ = std::make_unique<TemporaryStream>(stream);
      return true;
    }
    return false;
  }

  TemporaryStream& Stream() { return *stream_; }
  bool Close() { return stream_->Close(); }
  const std::string& Path() const { return path_; }
  void Moved() { path_.clear(); }

 private:
  std::string path_;
  std::unique_ptr<TemporaryStream> stream_;
};

enum class Target { Absent, Replaceable, ReadOnly, Refused };

// What is in the file's place; `attributes` are those the new file keeps. A link there goes as a
// link: the move replaces it with the plain file.
Target Inspect(const std::string& path, DWORD& attributes) {
  attributes = FILE_ATTRIBUTE_NORMAL;
  const DWORD found = GetFileAttributesA(path.c_str());
  if (found == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? Target::Absent : Target::Refused;
  }
  if ((found & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return (found & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Target::Refused : Target::Absent;
  }
  if ((found & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Target::Refused;
  }
  if ((found & FILE_ATTRIBUTE_READONLY) != 0) {
    return Target::ReadOnly;
  }
  if ((found & kKeptAttributes) != 0) {
    attributes = found & kKeptAttributes;
  }
  return Target::Replaceable;
}

Replacement Refusal(Target target) {
  return target == Target::ReadOnly ? Replacement::ReadOnly : Replacement::Failed;
}

// A link or junction at any level of `folder` (a full path ending in a backslash), from the
// drive's root down.
bool LinkOnFolder(const std::string& folder) {
  std::string level = folder;
  while (level.size() > 1 && (level.back() == '\\' || level.back() == '/')) {
    level.pop_back();
  }
  const bool drive = folder.size() >= 3 && folder[1] == ':';
  const std::string base = drive ? folder.substr(0, 3) : level;
  return LinkOnPath(base.c_str(), level.c_str());
}

}  // namespace

Replacement ReplaceFileContents(const char* path, const void* bytes, size_t size, ContentMode mode,
                                const ReplacementTimes* times) {
  if (path == nullptr || path[0] == '\0' || (bytes == nullptr && size != 0)) {
    return Replacement::Failed;
  }
  if (IsInGuardedTree(path)) {
    return win32::ReplaceInGuardedTree(path, bytes, size, mode, times);
  }
  char full[MAX_PATH];
  char* leaf = nullptr;
  const DWORD length = GetFullPathNameA(path, sizeof full, full, &leaf);
  if (length == 0 || length >= sizeof full || leaf == nullptr || *leaf == '\0') {
    return Replacement::Failed;
  }
  const std::string target(full);
  const std::string folder(full, static_cast<size_t>(leaf - full));
  DWORD attributes = 0;
  const Target before = Inspect(target, attributes);
  if (before == Target::ReadOnly || before == Target::Refused) {
    return Refusal(before);
  }
  TemporaryFile temporary;
  if (!temporary.Make(folder, mode, attributes) || LinkOnFolder(folder)) {
    return Replacement::Failed;
  }
  TemporaryStream& stream = temporary.Stream();
  if (size != 0 && stream.Write(bytes, size) != size) {
    return Replacement::Failed;
  }
  if (!stream.FlushBuffer()) {
    return Replacement::Failed;
  }
  if (times != nullptr) {
    struct __utimbuf64 values;
    values.actime = static_cast<__time64_t>(times->accessTime);
    values.modtime = static_cast<__time64_t>(times->modificationTime);
    if (_futime64(stream.Descriptor(), &values) != 0) {
      return Replacement::Failed;
    }
  }
  if (DiskFlushFails() || !FlushFileBuffers(stream.Handle())) {
    return Replacement::Failed;
  }
  if (!temporary.Close()) {
    return Replacement::Failed;
  }
  if (!MoveFileExA(temporary.Path().c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Read-only since it was looked at: refused as it would have been at the start.
    return Refusal(Inspect(target, attributes) == Target::ReadOnly ? Target::ReadOnly
                                                                   : Target::Refused);
  }
  temporary.Moved();
  return Replacement::Done;
}

}  // namespace tess::platform

#include "platform/win32/GuardedReplacement.h"

#include <fcntl.h>
#include <io.h>
#include <sys/utime.h>
#include <windows.h>

#include <cstdio>
#include <memory>

#include "platform/FaultInjection.h"
#include "platform/win32/FolderEntries.h"
#include "platform/win32/GuardedWalk.h"
#include "platform/win32/TemporaryStream.h"

namespace tess::platform::win32 {
namespace {

constexpr int kNameAttempts = 64;

enum class Target { Absent, Replaceable, ReadOnly, Refused };

// What stands at the file's place in the checked folder; `attributes` are those the new file
// keeps. A link there goes as a link: the rename replaces the link itself.
Target Inspect(const CheckedFolder& folder, const std::wstring& name, DWORD& attributes) {
  attributes = 0;
  OwnedHandle existing;
  HandleFacts facts;
  switch (OpenEntry(folder, name, 0, 0, existing, facts)) {
    case Reached::Missing:
      return Target::Absent;
    case Reached::Refused:
      return Target::Refused;
    case Reached::Done:
      break;
  }
  if (facts.IsReparsePoint()) {
    return facts.IsDirectory() ? Target::Refused : Target::Absent;
  }
  if (facts.IsDirectory()) {
    return Target::Refused;
  }
  if (facts.IsReadOnly()) {
    return Target::ReadOnly;
  }
  attributes = facts.attributes & kKeptAttributes;
  return Target::Replaceable;
}

// The temporary file, made in the folder, written through the C runtime (its text mode writes
// CR LF) and removed by disposition on its own handle unless it was renamed over the file.
class Temporary {
 public:
  ~Temporary() {
    if (stream_) {
      if (!renamed_) {
        MarkForDeletion(stream_->Handle());
      }
      stream_->Close();
    }
  }

  bool Make(const CheckedFolder& folder, ContentMode mode) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      wchar_t name[32];
      std::swprintf(name, sizeof name / sizeof name[0], L"~tess%lx-%x.tmp", GetCurrentProcessId(),
                    ++counter);
      OwnedHandle handle;
      RelativeOpen how;
      how.access = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
      how.disposition = FILE_CREATE;
      how.options = FILE_NON_DIRECTORY_FILE;
      const NTSTATUS status = OpenRelative(folder.handle.get(), name, how, handle);
      if (status == kNameCollision) {
        continue;
      }
      if (status != 0) {
        return false;
      }
      const bool text = mode == ContentMode::Text;
      const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()),
                                     _O_WRONLY | (text ? _O_TEXT : _O_BINARY));
      if (fd < 0) {
        MarkForDeletion(handle.get());
        return false;
      }
      handle.Release();  // the descriptor owns it now
      FILE* stream = _fdopen(fd, text ? "wt" : "wb");
      if (stream == nullptr) {
        MarkForDeletion(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
        _close(fd);
        return false;
      }
      stream_ = std::make_unique<TemporaryStream>(stream);
      return true;
    }
    return false;
  }

  bool Write(const void* bytes, size_t size) {
    return (size == 0 || stream_->Write(bytes, size) == size) && stream_->FlushBuffer();
  }

  HANDLE Handle() const { return stream_->Handle(); }
  int Descriptor() const { return stream_->Descriptor(); }

  // Renamed over `name` in `folder`, the folder's handle naming where: never a path looked up
  // again.
  bool RenameOver(const CheckedFolder& folder, const std::wstring& name) {
    if (!RenameRelative(Handle(), folder.handle.get(), name, true)) {
      return false;
    }
    renamed_ = true;
    return true;
  }

 private:
  std::unique_ptr<TemporaryStream> stream_;
  bool renamed_ = false;
};

bool KeepAttributes(HANDLE handle, DWORD attributes) {
  if (attributes == 0) {
    return true;
  }
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace

Replacement ReplaceInGuardedTree(const char* path, const void* bytes, size_t size, ContentMode mode,
                                 const ReplacementTimes* times) {
  GuardedEntry entry;
  if (OpenGuardedEntry(path, entry) != Reached::Done || entry.isRoot || !IsEntryName(entry.name)) {
    return Replacement::Failed;
  }
  DWORD attributes = 0;
  const Target before = Inspect(entry.folder, entry.name, attributes);
  if (before == Target::ReadOnly) {
    return Replacement::ReadOnly;
  }
  if (before == Target::Refused) {
    return Replacement::Failed;
  }
  Temporary temporary;
  if (!temporary.Make(entry.folder, mode) || !temporary.Write(bytes, size) ||
      !KeepAttributes(temporary.Handle(), attributes)) {
    return Replacement::Failed;
  }
  if (times != nullptr) {
    struct __utimbuf64 values;
    values.actime = static_cast<__time64_t>(times->accessTime);
    values.modtime = static_cast<__time64_t>(times->modificationTime);
    if (_futime64(temporary.Descriptor(), &values) != 0) {
      return Replacement::Failed;
    }
  }
  if (DiskFlushFails() || !FlushFileBuffers(temporary.Handle())) {
    return Replacement::Failed;
  }
  if (!temporary.RenameOver(entry.folder, entry.name)) {
    // Read-only since it was looked at: refused as it would have been at the start.
    return Inspect(entry.folder, entry.name, attributes) == Target::ReadOnly ? Replacement::ReadOnly
                                                                             : Replacement::Failed;
  }
  return Replacement::Done;
}

}  // namespace tess::platform::win32

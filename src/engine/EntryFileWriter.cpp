// Writing one package entry to disk, straight from the package image.
#include "engine/FilePasses.h"
#include "engine/Passes.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"
#include "platform/FileSystem.h"

namespace tess {

namespace {

using platform::File;
using platform::OpenMode;

// Opens the file for writing as the copy wants it. Sets `keptExisting` when keepExisting found
// a file already there, which then stays untouched.
std::unique_ptr<File> OpenForWriting(const char* path, bool keepExisting, bool& keptExisting) {
  keptExisting = false;
  std::unique_ptr<File> file =
      File::Open(path, keepExisting ? OpenMode::WriteBinaryNew : OpenMode::WriteBinary);
  if (file) {
    return file;
  }
  if (keepExisting) {
    keptExisting = File::Open(path, OpenMode::ReadBinary) != nullptr;
    return nullptr;
  }
  // Most often a read-only file from an earlier install: make it writable and try once more.
  if (!platform::SetPermission(path, platform::kModeWrite)) {
    return nullptr;
  }
  return File::Open(path, OpenMode::WriteBinary);
}

}  // namespace

bool FilePasses::WriteEntryFile(const char* path, const uint8_t* bytes, uint32_t size,
                                uint32_t fileTime, bool keepExisting) {
  bool keptExisting = false;
  std::unique_ptr<File> file = OpenForWriting(path, keepExisting, keptExisting);
  if (!file) {
    return keptExisting;
  }
  bool ok = true;
  if (bytes != nullptr && size != 0) {
    // A short count without the stream's error flag is a failed write all the same.
    ok = file->Write(bytes, size) == size;
  }
  ok = !file->Error() && ok;
  // Through the file still open: no second way from the drive to it by its path.
  ok = ok && file->SetTimes(startTime_, fileTime);
  // Closed on the failure path too, so a partly written file is not left open.
  return file->Close() && ok;
}

namespace engine {

bool ReplaceEntryFile(const char* path, const uint8_t* bytes, uint32_t size, uint32_t accessTime,
                      uint32_t fileTime) {
  using platform::Replacement;
  const platform::ReplacementTimes times{accessTime, fileTime};
  const auto replace = [&] {
    return platform::ReplaceFileContents(path, bytes, size, platform::ContentMode::Binary, &times);
  };
  Replacement result = replace();
  if (result != Replacement::ReadOnly) {
    return result == Replacement::Done;
  }
  // A read-only file from an earlier install is made writable, as a write makes it, and becomes
  // read-only again when the replacement fails after all.
  if (!platform::SetPermission(path, platform::kModeWrite)) {
    return false;
  }
  if (replace() == Replacement::Done) {
    return true;
  }
  platform::SetPermission(path, platform::kModeRead);
  return false;
}

}  // namespace engine

}  // namespace tess

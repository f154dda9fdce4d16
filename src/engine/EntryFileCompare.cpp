// Comparing one installed file with its package entry.
#include <cstring>
#include <new>

#include "engine/FilePasses.h"
#include "platform/File.h"

namespace tess {

bool FilePasses::CompareEntryFile(const char* path, const uint8_t* bytes, uint32_t size,
                                  bool checkDates, uint32_t fileTime) {
  std::unique_ptr<platform::File> file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  if (!file) {
    failures_.RecordFailure("File %.220s doesn't exist", path);
    return false;
  }
  platform::FileStatus status;
  if (!file->Status(status)) {
    failures_.RecordFailure("File %.220s read error", path);
    return false;
  }
  // Size and date come first, so a file that differs there costs no read.
  if (status.size != size) {
    failures_.RecordFailure("File %.220s doesn't match size of original", path);
    return false;
  }
  if (checkDates && status.modificationTime != static_cast<int64_t>(fileTime)) {
    failures_.RecordFailure("File %.220s doesn't match date of original", path);
    return false;
  }
  if (size == 0) {
    return true;
  }
  // The whole file in one buffer and one read: the package bytes are in memory already.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
  if (!buffer) {
    failures_.RecordFailure("File %.220s: not enough memory", path);
    return false;
  }
  if (file->Read(buffer.get(), size) != size || file->Error()) {
    failures_.RecordFailure("File %.220s read error", path);
    return false;
  }
  if (std::memcmp(buffer.get(), bytes, size) != 0) {
    failures_.RecordFailure("File %.220s compare error", path);
    return false;
  }
  return true;
}

}  // namespace tess

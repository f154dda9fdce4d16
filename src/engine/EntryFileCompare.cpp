// Comparing one installed file with its package entry.
#include "engine/FileContentCompare.h"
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
  switch (CompareFileContent(*file, bytes, size)) {
    case ContentCompare::Same:
      return true;
    case ContentCompare::Differs:
      failures_.RecordFailure("File %.220s compare error", path);
      return false;
    case ContentCompare::ReadError:
      failures_.RecordFailure("File %.220s read error", path);
      return false;
    case ContentCompare::NoMemory:
      failures_.RecordFailure("File %.220s: not enough memory", path);
      return false;
  }
  return false;
}

}  // namespace tess

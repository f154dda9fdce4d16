/*
 * Answers both questions through File, so the host's path and open rules apply here too.
 */
#include "platform/FileContents.h"

#include <memory>

namespace tess::platform {

bool FileExists(const char* path) {
  if (path == nullptr) {
    return false;
  }
  std::unique_ptr<File> file = File::Open(path, OpenMode::ReadBinary);
  if (file == nullptr) {
    return false;
  }
  file->Close();
  return true;
}

bool ReadWholeFile(File& file, size_t limit, std::vector<uint8_t>& out) {
  uint8_t chunk[16384];
  for (;;) {
    const size_t count = file.Read(chunk, sizeof chunk);
    // Bytes already in `out` count towards the limit, and a chunk that would pass it is not
    // appended.
    if (count > limit - out.size()) {
      return false;
    }
    out.insert(out.end(), chunk, chunk + count);
    if (count < sizeof chunk) {
      return !file.Error();
    }
  }
}

}  // namespace tess::platform

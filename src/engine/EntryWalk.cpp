// The walk over the loaded package image that the copy and compare passes share: the checks,
// the destination path and the progress of every entry, in record order.
#include <cstring>

#include "core/InstallerCore.h"
#include "engine/DestinationPath.h"

namespace tess {

bool InstallerCore::WalkEntries(const char* abortedText, const EntryVisitor& visit) {
  if (!HasDestinationTable()) {
    RecordFailure("Destination paths are not set");
    return false;
  }
  uint32_t packageBytesDone = 0;
  for (int32_t index = 0; index < entryCount_; ++index) {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    const char* name = nullptr;
    uint32_t fileTime = 0;
    uint8_t slot = 0;
    if (!GetEntry(index, &bytes, &size, &name, &fileTime, &slot)) {
      RecordFailure("File #%d to be copied not found", index);
      return false;
    }
    const uint32_t step = size + static_cast<uint32_t>(std::strlen(name)) + 10;
    if (slot != 0) {
      char path[kDestinationPathSize];
      const char* directory = Destination(slot);
      if (directory == nullptr || !FormDestinationPath(directory, name, path)) {
        RecordFailure("Destination path #%d not set", slot);
        return false;
      }
      if (!visit(path, name, bytes, size, fileTime)) {
        return false;
      }
    }
    if (!CountEntry(index, step, packageBytesDone)) {
      RecordFailure("%s", abortedText);
      return false;
    }
  }
  return true;
}

}  // namespace tess

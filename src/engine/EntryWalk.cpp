// The walk over the loaded package image that the copy and compare passes share: the checks,
// the destination path and the progress of every entry, in record order.
#include "package/EntryWalk.h"
#include "core/InstallerCore.h"
#include "engine/DestinationPath.h"

namespace tess {

bool InstallerCore::WalkEntries(const char* abortedText, bool passOverGone,
                                const EntryVisitor& visit) {
  if (!HasDestinationTable()) {
    RecordFailure("Destination paths are not set");
    return false;
  }
  uint32_t packageBytesDone = 0;
  int32_t missing = -1;
  const bool walked = ForEachEntry(
      *this,
      [&](int32_t index, const EntryView& entry) {
        if (entry.slot != 0 && !(passOverGone && reportedGone_[entry.slot])) {
          char path[kDestinationPathSize];
          const char* directory = Destination(entry.slot);
          // A name views a NUL-terminated record, so its data is a C string too.
          if (directory == nullptr || !FormDestinationPath(directory, entry.name.data(), path)) {
            RecordFailure("Destination path #%d not set", entry.slot);
            return false;
          }
          if (!visit(path, entry)) {
            return false;
          }
        }
        if (!CountEntry(index, entry.Step(), packageBytesDone)) {
          RecordFailure("%s", abortedText);
          return false;
        }
        return true;
      },
      &missing);
  if (!walked && missing >= 0) {
    RecordFailure("File #%d to be copied not found", missing);
  }
  return walked;
}

}  // namespace tess

// The walk over the loaded package image that the copy and compare passes share: the checks,
// the destination path and the progress of every entry, in record order.
#include "package/EntryWalk.h"
#include "engine/DestinationPath.h"
#include "engine/FilePasses.h"

namespace tess {

FilePasses::FilePasses(FailureLog& failures, ProgressCounters& progress, PassHooks& hooks,
                       PackageImage& image, PackageFiles& packageFiles,
                       DestinationTable& destinations, uint32_t startTime)
    : failures_(failures),
      progress_(progress),
      hooks_(hooks),
      image_(image),
      packageFiles_(packageFiles),
      destinations_(destinations),
      startTime_(startTime) {}

bool FilePasses::WalkEntries(const char* abortedText, bool passOverGone,
                             const EntryVisitor& visit) {
  if (!destinations_.HasDestinationTable()) {
    failures_.RecordFailure("Destination paths are not set");
    return false;
  }
  uint32_t packageBytesDone = 0;
  int32_t missing = -1;
  const bool walked = ForEachEntry(
      image_,
      [&](int32_t index, const EntryView& entry) {
        if (entry.slot != 0 && !(passOverGone && destinations_.SlotReportedGone(entry.slot))) {
          char path[kDestinationPathSize];
          const char* directory = destinations_.Destination(entry.slot);
          // A name views a NUL-terminated record, so its data is a C string too.
          if (directory == nullptr || !FormDestinationPath(directory, entry.name.data(), path)) {
            failures_.RecordFailure("Destination path #%d not set", entry.slot);
            return false;
          }
          if (!visit(path, entry)) {
            return false;
          }
        }
        if (!CountEntry(index, entry.Step(), packageBytesDone)) {
          failures_.RecordFailure("%s", abortedText);
          return false;
        }
        return true;
      },
      &missing);
  if (!walked && missing >= 0) {
    failures_.RecordFailure("File #%d to be copied not found", missing);
  }
  return walked;
}

}  // namespace tess

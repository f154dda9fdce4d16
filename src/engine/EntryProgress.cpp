// The progress step shared by the copy and compare passes.
#include "core/InstallerCore.h"

namespace tess {

// The counters run on across every package of a job; only SetProgressTotal resets them.
bool InstallerCore::CountEntry(int32_t entryIndex, uint32_t step, uint32_t& packageBytesDone) {
  bytesDone_ += step;
  packageBytesDone += step;
  ++filesDone_;
  return OnProgress(entryIndex, step, packageBytesDone, contentLength_, filesDone_, bytesDone_,
                    byteTotal_);
}

}  // namespace tess

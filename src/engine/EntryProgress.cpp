// The progress step shared by the copy and compare passes.
#include "engine/FilePasses.h"

namespace tess {

// The counters run on across every package of a job; only SetProgressTotal resets them.
bool FilePasses::CountEntry(int32_t entryIndex, uint32_t step, uint32_t& packageBytesDone) {
  progress_.CountEntry(step);
  packageBytesDone += step;
  return hooks_.OnProgress(entryIndex, step, packageBytesDone, image_.ContentLength(),
                           progress_.FilesDone(), progress_.BytesDone(), progress_.ByteTotal());
}

}  // namespace tess

/*
 * Starts a job's counters afresh, so nothing carries over from the last.
 */
#include "core/ProgressCounters.h"

namespace tess {

void ProgressCounters::SetProgressTotal(uint32_t bytes) {
  byteTotal_ = bytes == 0 ? 1 : bytes;
  bytesDone_ = 0;
  filesDone_ = 0;
}

}  // namespace tess

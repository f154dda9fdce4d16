/*
 * Repeats a surface operation a bounded number of times, recovering between tries.
 */
#include "display/ddraw/SurfaceRecovery.h"

namespace tess::display {

bool RunWithRecovery(const std::function<SurfaceResult()>& attempt,
                     const std::function<bool()>& recover, int tries) {
  for (int i = 0; i < tries; ++i) {
    switch (attempt()) {
      case SurfaceResult::Done:
      case SurfaceResult::Failed:
        return true;
      case SurfaceResult::Lost:
        if (!recover()) {
          return false;
        }
        // This leaves the switch, not the loop; a loss on the last try is recovered but not
        // retried.
        break;
      case SurfaceResult::StillDrawing:
        break;
    }
  }
  return true;
}

}  // namespace tess::display

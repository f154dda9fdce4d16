/*
 * Retries a drawing step and repairs lost surfaces purely through the callables passed in, keeping
 * no state between calls.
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
        // Recovery runs even after the last attempt: with tries 2 and Lost both times it runs
        // twice, and true is returned with nothing drawn.
        if (!recover()) {
          return false;
        }
        break;
      case SurfaceResult::StillDrawing:
        break;
    }
  }
  return true;
}

SurfaceRepair RepairSurfaces(const SurfaceRepairSteps& steps) {
  // Remaking is tried only after the restore fails, since || stops at the first success.
  const auto imageBack = [&] { return steps.restoreImage() || steps.remakeImage(); };
  if (steps.restorePrimary()) {
    return imageBack() ? SurfaceRepair::Repaired : SurfaceRepair::ImageGone;
  }
  if (steps.remakePrimary()) {
    // Made anew even where it would restore: after a mode change it is in the old format.
    return steps.remakeImage() ? SurfaceRepair::Repaired : SurfaceRepair::ImageGone;
  }
  return imageBack() ? SurfaceRepair::WithoutPrimary : SurfaceRepair::ImageGone;
}

}  // namespace tess::display

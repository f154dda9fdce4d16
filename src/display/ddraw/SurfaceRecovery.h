// The lost-surface rule of the Windows window, apart from DirectDraw so it can be tested: a copy
// or lock that finds its surface lost restores the surfaces, draws the image again and tries
// once more; a copy that finds the device still drawing simply tries again.
#pragma once

#include <functional>

namespace tess::display {

enum class SurfaceResult { Done, Lost, StillDrawing, Failed };

// Runs `attempt` until it is done, fails for another reason, or `tries` attempts have been made.
// On Lost it calls `recover` (restore the surfaces, recreate and redraw the image) and tries again.
// False only when `recover` fails: the image cannot be made again and the program must end.
// Another failure, or a device that stays busy, gives this frame up and returns true.
bool RunWithRecovery(const std::function<SurfaceResult()>& attempt,
                     const std::function<bool()>& recover, int tries);

// The steps that give lost surfaces back. Each answers true when it succeeded (a restore also
// when its surface was not lost).
struct SurfaceRepairSteps {
  std::function<bool()> restorePrimary;  // Restore of the primary surface, when it has one
  // The primary (with its clipper in a window and its palette at 8 bits) released and created
  // again from the DirectDraw object, as at start-up; its pixel format is read anew.
  std::function<bool()> remakePrimary;
  std::function<bool()> restoreImage;  // Restore of the off-screen image
  // The image released and made again in the primary's (new) format.
  std::function<bool()> remakeImage;
};

enum class SurfaceRepair {
  Repaired,        // both surfaces are back
  WithoutPrimary,  // the image is back but the screen's surface is not: frames are given up
                   // until a later one can make it again
  ImageGone,       // the off-screen image cannot be made again: the program must end
};

// DirectDraw refuses to restore a primary surface after any display-mode change, so a primary
// that will not restore is made anew, and with it the image, whose format follows the
// primary's. A primary that cannot be made anew either keeps the image as it was (restored or
// made again) for a later try. Only an image that cannot be made again ends the program.
SurfaceRepair RepairSurfaces(const SurfaceRepairSteps& steps);

}  // namespace tess::display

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

}  // namespace tess::display

// The settings of the simulated Windows host (TESS_DRIVE_C, TESS_DESKTOP_DIR, TESS_APPDATA_DIR,
// TESS_ADMIN, TESS_WINVER) are read once. Tests that change them call ReloadHostSettings().
// On Windows there are no such settings and this does nothing.
#pragma once

namespace tess::platform {

void ReloadHostSettings();

}  // namespace tess::platform

// The settings of the simulated Windows host (TESS_DRIVE_C, TESS_DESKTOP_DIR, TESS_APPDATA_DIR,
// TESS_ADMIN, TESS_WINVER, TESS_DISK_FREE) are read once. Tests that change them call
// ReloadHostSettings(). TESS_DISK_FREE, when set, starts the write-fault hook's count anew
// (FaultInjection.h); unset, it leaves the hook as it is.
// On Windows there are no such settings and this does nothing.
#pragma once

namespace tess::platform {

void ReloadHostSettings();

}  // namespace tess::platform

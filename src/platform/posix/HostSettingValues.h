// The simulated host's settings as read from the environment. Read once; ReloadHostSettings()
// reads them again (tests change the variables between cases).
#pragma once

#include <string>

namespace tess::platform::posix {

enum class WindowsVersion { Windows95, Windows98, WindowsNT, DosExtender };

struct HostSettingValues {
  // Host folder of each drive letter a..z; empty = the drive has no folder. z: is always "/".
  std::string drives[26];
  bool desktopSet = false;  // TESS_DESKTOP_DIR present (an empty value makes the lookup fail)
  std::string desktop;
  bool appDataSet = false;  // TESS_APPDATA_DIR likewise
  std::string appData;
  bool administrator = true;
  WindowsVersion version = WindowsVersion::WindowsNT;
};

const HostSettingValues& HostSettings();

// The user's login name, for the default profile folders.
std::string LoginName();

}  // namespace tess::platform::posix

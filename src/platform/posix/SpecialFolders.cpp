// The shell's special folders on the simulated host: TESS_DESKTOP_DIR / TESS_APPDATA_DIR, or a
// profile under c:\Users\<login> created on first use as Windows creates a user's profile.
#include "platform/SpecialFolders.h"

#include "platform/FileSystem.h"
#include "platform/posix/HostSettingValues.h"

namespace tess::platform {
namespace {

// Makes `folder` and every level above it; the trailing name is a dummy file part.
bool CreateProfileFolder(const std::string& folder) {
  return CreateAllDirectories((folder + "\\x").c_str());
}

bool DefaultFolder(int csidl, std::string& out) {
  std::string profile = "c:\\Users\\" + posix::LoginName();
  if (csidl == kCsidlDesktopDirectory) {
    out = profile + "\\Desktop";
    return CreateProfileFolder(out);
  }
  out = profile + "\\AppData\\Roaming";
  return CreateProfileFolder(out + "\\Microsoft\\Internet Explorer\\Quick Launch");
}

}  // namespace

bool GetSpecialFolderPath(int csidl, std::string& out) {
  if (csidl != kCsidlDesktopDirectory && csidl != kCsidlAppData) {
    return false;
  }
  const posix::HostSettingValues& settings = posix::HostSettings();
  bool isSet = csidl == kCsidlDesktopDirectory ? settings.desktopSet : settings.appDataSet;
  if (isSet) {
    const std::string& value =
        csidl == kCsidlDesktopDirectory ? settings.desktop : settings.appData;
    out = value;
    return !value.empty();
  }
  std::string folder;
  if (!DefaultFolder(csidl, folder)) {
    return false;
  }
  out = folder;
  return true;
}

}  // namespace tess::platform

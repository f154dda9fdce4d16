// The shell's special folders on the simulated host: TESS_DESKTOP_DIR / TESS_APPDATA_DIR, or a
// profile under c:\Users\<login> that is created on first use, as Windows creates a user's
// profile at the first logon: the desktop and the application data with Quick Launch in it.
#include "platform/SpecialFolders.h"

#include "platform/FileSystem.h"
#include "platform/posix/HostSettingValues.h"

namespace tess::platform {
namespace {

std::string ProfileFolder() {
  return "c:\\Users\\" + posix::LoginName();
}
std::string DefaultDesktop() {
  return ProfileFolder() + "\\Desktop";
}
std::string DefaultAppData() {
  return ProfileFolder() + "\\AppData\\Roaming";
}

// Makes `folder` and every level above it (the trailing name stands for a file in it).
bool CreateFolder(const std::string& folder) {
  return CreateAllDirectories((folder + "\\x").c_str());
}

// The folders of the profile that no variable replaces; a set variable gets nothing made.
bool CreateDefaultProfile(const posix::HostSettingValues& settings) {
  bool ok = true;
  if (!settings.desktopSet) {
    ok = CreateFolder(DefaultDesktop()) && ok;
  }
  if (!settings.appDataSet) {
    ok = CreateFolder(DefaultAppData() + "\\Microsoft\\Internet Explorer\\Quick Launch") && ok;
  }
  return ok;
}

}  // namespace

bool GetSpecialFolderPath(int csidl, std::string& out) {
  if (csidl != kCsidlDesktopDirectory && csidl != kCsidlAppData) {
    return false;
  }
  const posix::HostSettingValues& settings = posix::HostSettings();
  bool desktop = csidl == kCsidlDesktopDirectory;
  if (desktop ? settings.desktopSet : settings.appDataSet) {
    const std::string& value = desktop ? settings.desktop : settings.appData;
    out = value;
    return !value.empty();
  }
  std::string folder = desktop ? DefaultDesktop() : DefaultAppData();
  if (!CreateDefaultProfile(settings) || !IsDirectory(folder.c_str())) {
    return false;
  }
  out = folder;
  return true;
}

}  // namespace tess::platform

// Reads the TESS_* variables of the simulated Windows host.
#include "platform/HostSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/FaultInjection.h"
#include "platform/posix/HostSettingValues.h"

namespace tess::platform {
namespace posix {
namespace {

// HostSettings() hands out a reference to this one object, so a reload also changes what earlier
// callers see through theirs.
HostSettingValues g_values;
bool g_loaded = false;

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return home;
  }
  // With HOME unset or empty, the password entry of the effective user decides, and "/" is the
  // last resort.
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string DefaultDriveC() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; a relative one is passed over like an unset one.
  std::string base = dataHome != nullptr && dataHome[0] == '/' ? std::string(dataHome)
                                                               : HomeDirectory() + "/.local/share";
  return base + "/setup_tess/drive_c";
}

// A drive stays where it was set even if the working directory changes later.
std::string Absolute(const char* folder) {
  // An empty value must stay empty, since that means the drive has no folder; prefixing it would
  // map the drive to the working directory.
  if (folder[0] == '\0' || folder[0] == '/') {
    return folder;
  }
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + folder : folder;
}

// The match is exact, and unset or unknown text gives WindowsNT.
WindowsVersion ParseVersion(const char* text) {
  if (text == nullptr) {
    return WindowsVersion::WindowsNT;
  }
  std::string value(text);
  if (value == "95") {
    return WindowsVersion::Windows95;
  }
  if (value == "98") {
    return WindowsVersion::Windows98;
  }
  if (value == "dosx") {
    return WindowsVersion::DosExtender;
  }
  return WindowsVersion::WindowsNT;
}

// The flag keeps a variable set to nothing apart from one not set, as the value is empty in both
// cases.
void ReadFolderVariable(const char* name, bool& isSet, std::string& value) {
  const char* text = std::getenv(name);
  isSet = text != nullptr;
  value = text != nullptr ? text : "";
}

// TESS_DISK_FREE: the bytes the simulated drives take in this run (all of them together) before
// they are full, as on a workstation whose disk another program keeps filling. Only a whole
// decimal number counts; without one the disk is endless.
void LoadDiskFree() {
  const char* text = std::getenv("TESS_DISK_FREE");
  if (text == nullptr || text[0] < '0' || text[0] > '9') {
    return;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long bytes = std::strtoull(text, &end, 10);
  if (errno == 0 && *end == '\0') {
    FailWritesAfter(bytes);
  }
}

void Load() {
  g_values = HostSettingValues();
  for (int i = 0; i < 25; ++i) {  // z: is fixed
    char name[] = "TESS_DRIVE_?";
    name[11] = static_cast<char>('A' + i);
    const char* folder = std::getenv(name);
    if (folder != nullptr) {
      g_values.drives[i] = Absolute(folder);
    }
  }
  if (std::getenv("TESS_DRIVE_C") == nullptr) {
    g_values.drives[2] = DefaultDriveC();
  }
  g_values.drives[25] = "/";
  ReadFolderVariable("TESS_DESKTOP_DIR", g_values.desktopSet, g_values.desktop);
  ReadFolderVariable("TESS_APPDATA_DIR", g_values.appDataSet, g_values.appData);
  // Anything but the documented "1" denies: an administrator check must not pass on a typo.
  const char* admin = std::getenv("TESS_ADMIN");
  g_values.administrator = admin == nullptr || std::string(admin) == "1";
  g_values.version = ParseVersion(std::getenv("TESS_WINVER"));
  LoadDiskFree();
  g_loaded = true;
}

}  // namespace

const HostSettingValues& HostSettings() {
  if (!g_loaded) {
    Load();
  }
  return g_values;
}

// The password entry comes first here and the environment second, the reverse of HomeDirectory.
std::string LoginName() {
  const passwd* entry = getpwuid(geteuid());
  if (entry != nullptr && entry->pw_name != nullptr && entry->pw_name[0] != '\0') {
    return entry->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr && user[0] != '\0' ? user : "user";
}

}  // namespace posix

void ReloadHostSettings() {
  posix::Load();
}

}  // namespace tess::platform

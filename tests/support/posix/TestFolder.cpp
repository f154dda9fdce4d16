/*
 * Gives a test a temporary folder that serves as the simulated host's drive c:, with its files in
 * the work subfolder. The constructor saves and clears the host variables before setting its own,
 * and the destructor puts them back; both reload the host settings afterwards.
 */
#include "TestFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/HostSettings.h"

namespace tess::testing {

void RemoveTree(const std::string& hostRoot);

namespace {

// Every setting of the simulated host a test may change.
const char* const kHostVariables[] = {"TESS_DRIVE_C",     "TESS_DRIVE_D", "TESS_DESKTOP_DIR",
                                      "TESS_APPDATA_DIR", "TESS_ADMIN",   "TESS_WINVER",
                                      "TESS_DISK_FREE"};

}  // namespace

TestFolder::TestFolder() {
  for (const char* name : kHostVariables) {
    const char* value = std::getenv(name);
    // nullopt marks a variable that was unset, so the destructor can unset it again rather than
    // leave it empty.
    savedSettings_.emplace_back(
        name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
  // mkdtemp makes the name unique among every process on the machine.
  std::string pattern = (std::filesystem::temp_directory_path() / "tess-test-XXXXXX").string();
  // Overwrites the X's in pattern itself, which then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::abort();  // no folder to test in: nothing below could mean anything
  }
  removed_ = pattern;
  setenv("TESS_DRIVE_C", removed_.c_str(), 1);
  platform::ReloadHostSettings();
  windowsPath_ = "c:\\work";
  hostPath_ = removed_ + "/work";
  std::filesystem::create_directory(hostPath_);
}

TestFolder::~TestFolder() {
  for (const auto& [name, value] : savedSettings_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  platform::ReloadHostSettings();
  RemoveTree(removed_);
}

std::string TestFolder::HostFile(const std::string& relative) const {
  std::string path = hostPath_ + "/" + relative;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The simulated host names the host's root drive z:.
std::string TestFolder::BuildFile(const char* path) {
  // For example, /src/a.txt becomes z:\src\a.txt.
  std::string name = std::string("z:") + path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

bool SimulatedHost() {
  return true;
}

bool UnderWine() {
  return false;
}

// A POSIX symlink makes no difference between file and folder, so the last argument is ignored; an
// existing hostLink makes the call fail.
bool MakeHostLink(const std::string& hostTarget, const std::string& hostLink, bool) {
  return symlink(hostTarget.c_str(), hostLink.c_str()) == 0;
}

// A null value unsets the variable. A TestFolder puts back only the names in kHostVariables when
// it ends.
void SetHostVariable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
  platform::ReloadHostSettings();
}

}  // namespace tess::testing

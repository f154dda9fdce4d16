/*
 * Builds the simulated host for one test in a new temporary folder, whose subfolder "c" serves as
 * drive c: and "c/work" as the test's root. Settings are cached, so each change to the environment
 * here is followed by a reload. The destructor clears the settings before it removes the tree they
 * point to.
 */
#include "TestHost.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/HostSettings.h"

namespace tess::testing {

void RemoveTree(const std::string& hostRoot);

namespace {

// A setting missing from this list would carry over from one test to the next.
const char* const kHostVariables[] = {"TESS_DRIVE_C",     "TESS_DRIVE_D", "TESS_DESKTOP_DIR",
                                      "TESS_APPDATA_DIR", "TESS_ADMIN",   "TESS_WINVER"};

void ClearHostVariables() {
  for (const char* name : kHostVariables) {
    unsetenv(name);
  }
}

}  // namespace

TestHost::TestHost() {
  // mkdtemp writes the unique name over the X characters, so it needs this writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tess-plat-XXXXXX").string();
  hostRoot_ = mkdtemp(pattern.data());
  ClearHostVariables();
  setenv("TESS_DRIVE_C", (hostRoot_ + "/c").c_str(), 1);
  platform::ReloadHostSettings();
  std::filesystem::create_directories(hostRoot_ + "/c/work");
  root_ = "c:\\work";
}

TestHost::~TestHost() {
  ClearHostVariables();
  platform::ReloadHostSettings();
  RemoveTree(hostRoot_);
}

std::string TestHost::HostPath(const std::string& relative) const {
  std::string path = hostRoot_ + "/c/work/" + relative;
  for (char& c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  return path;
}

bool TestHost::Simulated() {
  return true;
}

bool TestHost::UnderWine() {
  return false;
}

bool TestHost::MakeLink(const std::string& hostTarget, const std::string& hostLink, bool) {
  return symlink(hostTarget.c_str(), hostLink.c_str()) == 0;
}

void SetHostVariable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
  platform::ReloadHostSettings();
}

}  // namespace tess::testing

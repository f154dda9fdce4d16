#include "TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/HostSettings.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tess::testing {

#if defined(_WIN32)

TestFolder::TestFolder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char name[MAX_PATH];
  // The unique name stays reserved as a file while the folder beside it is in use: deleting it
  // first let a suite running at the same time (one per number of decoding workers) be given
  // the same name.
  GetTempFileNameA(temp, "tst", 0, name);
  reservation_ = name;
  windowsPath_ = reservation_ + ".d";
  CreateDirectoryA(windowsPath_.c_str(), nullptr);
  hostPath_ = windowsPath_;
}

std::string TestFolder::HostFile(const std::string& name) const {
  return hostPath_ + "\\" + name;
}

std::string TestFolder::BuildFile(const char* path) {
  std::string name = std::string("Z:") + path;
  for (char& c : name) {
    if (c == '/')
      c = '\\';
  }
  return name;
}

#else

TestFolder::TestFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tess-test-XXXXXX").string();
  hostPath_ = mkdtemp(pattern.data());
  setenv("TESS_DRIVE_C", hostPath_.c_str(), 1);
  platform::ReloadHostSettings();
  windowsPath_ = "c:\\work";
  std::filesystem::create_directory(hostPath_ + "/work");
}

std::string TestFolder::HostFile(const std::string& name) const {
  return hostPath_ + "/work/" + name;
}

std::string TestFolder::BuildFile(const char* path) {
  std::string name = std::string("z:") + path;
  for (char& c : name) {
    if (c == '/')
      c = '\\';
  }
  return name;
}

#endif

TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(hostPath_, ignored);
  if (!reservation_.empty()) {
    std::filesystem::remove(reservation_, ignored);
  }
}

}  // namespace tess::testing

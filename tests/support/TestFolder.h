// A fresh, empty folder for one test, named the way the program names paths (a Windows path).
// On Linux it is drive c: of a new simulated host; under Windows a new folder in %TEMP%.
#pragma once

#include <string>

namespace tess::testing {

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  const std::string& Path() const { return windowsPath_; }  // no trailing backslash
  std::string operator/(const std::string& name) const { return windowsPath_ + "\\" + name; }
  // The host's name of a file in the folder, for what another process would do to it.
  std::string HostFile(const std::string& name) const;
  // The Windows name of a file the build made (a host path on Linux).
  static std::string BuildFile(const char* path);

 private:
  std::string windowsPath_;
  std::string hostPath_;
  std::string reservation_;  // Windows: the temporary file that keeps the name unique
};

}  // namespace tess::testing

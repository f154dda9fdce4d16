// A fresh folder for one test, known by its Windows name (what the program is given) and its
// host name (what the test reads and writes directly). On Linux it is drive c: of a new
// simulated host; under Windows a new folder in %TEMP%.
#pragma once

#include <string>

namespace tess::testing {

class UiTestFolder {
 public:
  UiTestFolder();
  ~UiTestFolder();
  std::string Windows(const std::string& name) const { return windowsPath_ + "\\" + name; }
  std::string Host(const std::string& name) const { return hostPath_ + "/" + name; }
  const std::string& WindowsPath() const { return windowsPath_; }

  void WriteFile(const std::string& name, const std::string& bytes) const;
  // The bytes of a file, or "<missing>".
  std::string ReadFile(const std::string& name) const;
  void MakeReadOnly(const std::string& name) const;

 private:
  std::string windowsPath_;
  std::string hostPath_;
};

}  // namespace tess::testing

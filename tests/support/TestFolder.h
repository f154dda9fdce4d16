// A fresh, empty folder for one test, named the way the program names paths (a Windows path),
// and the few facts a test needs about the host it runs on.
//
// On Linux the folder is c:\work on drive c: of a new simulated host: TESS_DRIVE_C names the
// folder's own drive and every other host setting (TESS_DRIVE_D, TESS_DESKTOP_DIR,
// TESS_APPDATA_DIR, TESS_ADMIN, TESS_WINVER, TESS_DISK_FREE) is unset while it lives, then given
// back as it was.
// Under Windows it is a new folder in %TEMP%. Either way its name is unique among all the tests
// running at the same time (every suite, every build), and the folder goes with the object,
// read-only files and folders in it too.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tess::testing {

class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder's Windows name, without a trailing backslash.
  const std::string& Path() const { return windowsPath_; }
  // The Windows name of an entry in the folder: Path() + "\" + relative.
  std::string operator/(const std::string& relative) const {
    return windowsPath_ + "\\" + relative;
  }
  // The same entry as the host's own file functions name it (a host path on Linux), for what
  // another process, or a writer independent of the platform layer, does to it.
  std::string HostFile(const std::string& relative) const;
  // The folder itself as the host names it.
  const std::string& HostPath() const { return hostPath_; }

  // The Windows name of a file the build made (a host path on Linux).
  static std::string BuildFile(const char* path);

 private:
  std::string windowsPath_;
  std::string hostPath_;
  std::string removed_;      // what the destructor removes: the folder, or its drive on Linux
  std::string reservation_;  // Windows: the temporary file that keeps the name unique
  // Linux: the host settings as they were before, given back by the destructor.
  std::vector<std::pair<std::string, std::optional<std::string>>> savedSettings_;
};

// True on the simulated host (Linux), false on Windows or Wine.
bool SimulatedHost();
// True under Wine, whose file system differs from Windows in a few places the tests name.
bool UnderWine();
// A symbolic link (Windows: a reparse point) at `hostLink` to `hostTarget`, both host paths.
// False when the host cannot make one.
bool MakeHostLink(const std::string& hostTarget, const std::string& hostLink, bool directory);
// Sets (or, with null, removes) an environment variable and reloads the host settings.
void SetHostVariable(const char* name, const char* value);

// Writes `bytes` to the host file with the host's own functions (an independent writer).
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
// Reads a host file whole with the host's own functions; empty when it cannot be read.
std::string ReadHostFile(const std::string& hostPath);
// Makes the host file read-only with the host's own functions.
void MakeHostFileReadOnly(const std::string& hostPath);

}  // namespace tess::testing

// A fresh folder for one test, named as the program names paths (a Windows path), plus the
// few facts a test needs about the host it runs on. On Linux the folder is drive c: of a new
// simulated host and every TESS_* setting starts unset; under Windows it is a new folder in
// %TEMP%.
#pragma once

#include <string>

namespace tess::testing {

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // The folder's Windows name, without a trailing backslash.
  const std::string& Root() const { return root_; }
  // Root() + "\" + relative.
  std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }
  // The same file as the host's own file functions name it (a host path on Linux).
  std::string HostPath(const std::string& relative) const;

  // True on the simulated host (Linux), false on Windows or Wine.
  static bool Simulated();
  // True under Wine, whose file system differs from Windows in a few places the tests name.
  static bool UnderWine();
  // A symbolic link (Windows: a reparse point) at `hostLink` to `hostTarget`, both host paths.
  // False when the host cannot make one.
  static bool MakeLink(const std::string& hostTarget, const std::string& hostLink, bool directory);

 private:
  std::string root_;
  std::string hostRoot_;
};

// Sets (or, with null, removes) an environment variable and reloads the host settings.
void SetHostVariable(const char* name, const char* value);

// Writes `bytes` to the host file with the host's own functions (an independent writer).
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
// Reads a host file whole with the host's own functions; empty when it cannot be read.
std::string ReadHostFile(const std::string& hostPath);

}  // namespace tess::testing

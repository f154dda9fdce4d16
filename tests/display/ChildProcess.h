// Small helpers for the tests that drive real terminals and windows from outside.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tess::display::testing {

// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command);
// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);
std::string ReadFile(const std::string& path);
// Waits until `predicate` holds for the file's contents, up to `seconds`.
bool WaitForFile(const std::string& path, const std::string& needle, double seconds);
// A private temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
// The folder of the test programs (TESS_TEST_BIN).
std::string TestBinDir();

}  // namespace tess::display::testing

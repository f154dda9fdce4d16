// Small helpers for the tests that drive real terminals and windows from outside.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "TestFolder.h"

namespace tess::display::testing {

// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command);
// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);
// A host file's bytes, empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  return tess::testing::ReadHostFile(path);
}
// Waits until the file holds `needle`, up to `seconds`.
bool WaitForFile(const std::string& path, const std::string& needle, double seconds);
// The folder of the test programs (TESS_TEST_BIN).
std::string TestBinDir();

}  // namespace tess::display::testing

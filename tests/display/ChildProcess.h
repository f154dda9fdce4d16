// Small helpers for the tests that drive real terminals and windows from outside.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "WaitUntil.h"

namespace tess::display::testing {

using tess::testing::WaitUntil;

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
// The demo's keyboard poll on either backend, whose demo writes `log`: `start` (the backend's
// way to press p) starts polling, which must come back by itself with nothing typed; the keys
// a, Down and b typed then through `send` must be what the next poll reports.
void ExpectThePollNeverWaits(const std::string& log, const std::string& start,
                             const std::function<void(const std::string&)>& send);
// The folder of the test programs (TESS_TEST_BIN).
std::string TestBinDir();

}  // namespace tess::display::testing

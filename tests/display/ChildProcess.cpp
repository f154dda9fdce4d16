/*
 * Runs shell commands for the display tests and checks what the demo logs. The waits poll the log
 * through WaitUntil, because the demo runs as a separate process and its output appears at its own
 * pace.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tess::display::testing {

std::string Capture(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  // A command whose pipe cannot be opened gives the same empty string as one that prints nothing.
  if (pipe == nullptr) {
    return out;
  }
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.append(buffer, got);
  }
  pclose(pipe);
  return out;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool WaitForFile(const std::string& path, const std::string& needle, double seconds) {
  return WaitUntil([&] { return ReadFile(path).find(needle) != std::string::npos; }, seconds);
}

void ExpectThePollNeverWaits(const std::string& log, const std::string& start,
                             const std::function<void(const std::string&)>& send) {
  send(start);
  // A failed ASSERT leaves only this function; callers that must stop too wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(WaitForFile(log, "polling 0\n", 10)) << ReadFile(log);
  send("a Down b");
  ASSERT_TRUE(WaitForFile(log, "polled", 10));
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("polled key 0x0061 key 0x5000 key 0x0062\n"), std::string::npos) << text;
}

std::string TestBinDir() {
  const char* dir = std::getenv("TESS_TEST_BIN");
  return dir != nullptr ? dir : ".";
}

}  // namespace tess::display::testing

// The window's transcript is the one it was given, for its own lines and for those of the
// backend it opens from the display settings: no line goes anywhere else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Environment.h"
#include "display/Transcript.h"
#include "ui/MainWindow.h"

namespace tess {
namespace {

using testing::SetEnvironment;

// In a child process: the display settings are read once, on first use, from its environment.
TEST(WindowTranscriptDeathTest, TheBackendOpenedFromTheSettingsWritesToTheWindowsTranscript) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetEnvironment("TESS_DISPLAY", "script");
        SetEnvironment("TESS_KEYS", "Enter");
        display::TranscriptWriter transcript;
        transcript.Open("-");
        MainWindow window("c:\\tess\\setup_tess.exe", transcript);
        if (window.OpenDisplay("t", "t", 96, 16, 704, 560)) {
          window.ShowMessage("first", "Caption");   // takes the one key
          window.ShowMessage("second", "Caption");  // finds none: "end of keys", code 3
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "Caption . first\nmessage Caption . second\nend of keys");
}

}  // namespace
}  // namespace tess

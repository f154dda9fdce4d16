// CheckDisplaySettings reads the process environment once, so each case runs in a fresh child
// process (death tests in their re-executing style).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Environment.h"
#include "display/Settings.h"
#include "display/Transcript.h"

namespace tess::display {
namespace {

using testing::SetEnvironment;

// In the child: sets the variables, checks, reports on standard error and exits 2 on an error,
// as the program's start does.
[[noreturn]] void CheckWith(std::initializer_list<std::pair<const char*, const char*>> env) {
  for (auto [name, value] : env) {
    SetEnvironment(name, value);
  }
  TranscriptWriter transcript;
  const std::string error = CheckDisplaySettings(transcript);
  if (error.empty() && transcript.IsOpen()) {
    transcript.Chosen(0);  // shows it was opened in the writer the check was given
  }
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  std::exit(0);
}

class CheckSettingsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  std::error_code ignored_;
};

TEST_F(CheckSettingsDeathTest, AnUnknownKeyNameStopsTheStartWithCodeTwo) {
  EXPECT_EXIT(CheckWith({{"TESS_DISPLAY", "script"}, {"TESS_KEYS", "Enter Bogus"}}),
              ::testing::ExitedWithCode(2),
              "TESS_KEYS: line 1, column 7: unknown key name \"Bogus\"");
}

TEST_F(CheckSettingsDeathTest, AnUnknownDisplayStopsTheStartWithCodeTwo) {
  EXPECT_EXIT(CheckWith({{"TESS_DISPLAY", "vga"}}), ::testing::ExitedWithCode(2),
              "TESS_DISPLAY: \"vga\" is not a display; use window, terminal or script");
}

TEST_F(CheckSettingsDeathTest, ATranscriptThatCannotBeOpenedStopsTheStart) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "no such folder" / "transcript.txt").string();
  EXPECT_EXIT(CheckWith({{"TESS_DISPLAY", "script"}, {"TESS_TRANSCRIPT", path.c_str()}}),
              ::testing::ExitedWithCode(2), "TESS_TRANSCRIPT: cannot open");
}

TEST_F(CheckSettingsDeathTest, GoodSettingsPassAndOpenTheTranscript) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "check_settings_transcript.txt").string();
  std::filesystem::remove(path, ignored_);
  EXPECT_EXIT(CheckWith({{"TESS_DISPLAY", "script"},
                         {"TESS_KEYS", "Down \"x\" Enter"},
                         {"TESS_TRANSCRIPT", path.c_str()}}),
              ::testing::ExitedWithCode(0), "");
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  EXPECT_EQ(text, "chosen 0\n");
  std::filesystem::remove(path, ignored_);
}

}  // namespace
}  // namespace tess::display

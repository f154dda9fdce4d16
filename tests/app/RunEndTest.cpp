// A backend that must end the run still closes the installer state and the transcript.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/SetupMain.h"
#include "app/SetupTess.h"
#include "display/Transcript.h"
#include "display/script/ScriptBackend.h"

namespace tess {
namespace {

// The script backend, saying on standard error when it is destroyed and whether it was closed
// first: only the installer state's destructor destroys it (the display it belongs to goes with
// the state).
class ScriptBackendThatSaysWhenClosed : public display::ScriptBackend {
 public:
  explicit ScriptBackendThatSaysWhenClosed(display::TranscriptSink& transcript)
      : ScriptBackend(std::vector<uint16_t>{}, 16, transcript) {}
  ~ScriptBackendThatSaysWhenClosed() override {
    std::fprintf(stderr, closed_ ? "backend destroyed after it was closed\n"
                                 : "backend destroyed unclosed\n");
  }
  void Close() override { closed_ = true; }

 private:
  bool closed_ = false;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunEndDeathTest, KeysRunningOutClosesTheDisplayAndEndsTheTranscriptWithCodeThree) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "app_run_end_transcript.txt").string();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  EXPECT_EXIT(
      {
        display::TranscriptWriter transcript;
        transcript.Open(path);
        auto state = std::make_unique<SetupTess>("c:\\tess\\setup_tess.exe", transcript);
        const StateClosedAtRunEnd closedAtRunEnd(state, transcript);
        MainWindow& screen = state->Screen();
        screen.UseBackend(std::make_unique<ScriptBackendThatSaysWhenClosed>(transcript));
        if (screen.OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16, 704, 560)) {
          screen.ShowMessage("text", "Caption");
        }
      },
      ::testing::ExitedWithCode(kExitEndOfKeys), "backend destroyed after it was closed");
  const std::string text = ReadText(path);
  const std::string lastLine = std::string(display::kEndOfKeysLine) + "\n";
  ASSERT_GE(text.size(), lastLine.size());
  EXPECT_EQ(text.substr(text.size() - lastLine.size()), lastLine);
  std::filesystem::remove(path, ignored);
}

}  // namespace
}  // namespace tess

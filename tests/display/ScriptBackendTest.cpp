/*
 * Checks a display backend that answers waits from a fixed list of keys instead of from a user.
 * The keys go in through the constructor, WaitEvent hands them out in order, and KeysLeft tells
 * how many remain. A wait on the empty list writes a line to the transcript and ends the process,
 * so that case runs in a child process and its transcript is read back from a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/KeyNames.h"
#include "display/Transcript.h"
#include "display/script/ScriptBackend.h"

namespace tess::display {
namespace {

TEST(ScriptBackend, ModalWaitsTakeTheKeysInOrder) {
  MemoryTranscript transcript;
  ScriptBackend backend({kKeyDown, 'a', kKeyEnter}, 16, transcript);
  ScreenRequest request;
  request.title = "title";
  request.width = 640;
  request.height = 480;
  request.columns = 80;
  request.rows = 34;
  ASSERT_TRUE(backend.Open(request));
  EXPECT_EQ(backend.ColourBits(), 16);
  EXPECT_TRUE(backend.HasMouse());
  Event event;
  // The poll of long work never sees a scripted key, and takes none away.
  EXPECT_FALSE(backend.PollEvent(event));
  EXPECT_EQ(backend.KeysLeft(), 3u);
  // The loop can deduce only one element type from the braces, so 'a' is made a uint16_t like the
  // key constants.
  for (uint16_t expected : {kKeyDown, uint16_t{'a'}, kKeyEnter}) {
    event = backend.WaitEvent();
    EXPECT_EQ(event.type, EventType::Key);
    EXPECT_EQ(event.key, expected);
  }
  EXPECT_EQ(backend.KeysLeft(), 0u);
  EXPECT_TRUE(transcript.Lines().empty());  // only running out is written
}

TEST(ScriptBackend, EightBitsUnderPixBitsEightAndStillAMouse) {
  MemoryTranscript transcript;
  ScriptBackend backend({}, 8, transcript);
  EXPECT_EQ(backend.ColourBits(), 8);
  EXPECT_TRUE(backend.HasMouse());
}

TEST(ScriptBackendDeathTest, RunningOutOfKeysEndsWithCodeThreeAndSaysSo) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "script_backend_end_of_keys.txt").string();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  // One key for two waits: the first takes Enter, the second finds the list empty and exits with
  // code 3. The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        // A file: the lines must outlive the process that the backend ends.
        TranscriptWriter transcript;
        transcript.Open(path);
        transcript.Chosen(0);
        ScriptBackend backend({kKeyEnter}, 16, transcript);
        backend.WaitEvent();
        backend.WaitEvent();
      },
      ::testing::ExitedWithCode(3), "");
  std::stringstream text;
  {
    // Binary, so that line ends are compared as written; the block closes the file before it is
    // removed.
    std::ifstream in(path, std::ios::binary);
    text << in.rdbuf();
  }
  EXPECT_EQ(text.str(), "chosen 0\nend of keys\n");
  std::filesystem::remove(path, ignored);
}

}  // namespace
}  // namespace tess::display

// The saved picture is read back by ImageMagick, not by our own code.
#include <gtest/gtest.h>

#include <filesystem>

#include "ChildProcess.h"
#include "demo/DemoFrame.h"
#include "display/BackendFactory.h"
#include "display/Transcript.h"
#include "display/screenshot/Screenshot.h"

namespace tess::display {
namespace {

using tess::testing::TestFolder;
using testing::Capture;
using testing::ShellQuote;

// The format stands in single quotes so that the shell leaves its braces and brackets alone. The
// result is the colour as text, such as "srgb(255,0,0)".
std::string PixelAt(const std::string& path, int x, int y) {
  return Capture("convert " + ShellQuote(path) + " -format '%[pixel:p{" + std::to_string(x) + "," +
                 std::to_string(y) + "}]' info:");
}

TEST(Png, SavedFrameHasItsSizeAndColours) {
  TestFolder dir;
  demo::DemoScreen screen(10, 3);
  // A character cell is 8 by 14 pixels, so 10 by 3 cells need 80 * 42 values. The buffer must have
  // the frame's full size and live as long as the frame uses it, because the frame is later
  // pointed at it.
  std::vector<uint16_t> pixels(80 * 42, 0xFFFF);
  Frame frame = screen.GetFrame();
  std::string error;
  const std::string path = dir.HostFile("screen.png");
  ASSERT_TRUE(SaveFramePng(frame, path, error)) << error;
  EXPECT_EQ(Capture("identify -format '%w %h %[channels]' " + ShellQuote(path)), "80 42 srgb");
  EXPECT_EQ(PixelAt(path, 0, 0), "srgb(255,0,0)");
  EXPECT_EQ(PixelAt(path, 79, 41), "srgb(0,0,255)");

  // The 5-6-5 channels widen to the full 0-255 range; mid-grey keeps its bits.
  pixels[0] = 0x8410;  // r 16, g 32, b 16
  frame.pixels = pixels.data();
  // Saving to the same path again must replace the first picture, or the corner would still read
  // as red.
  ASSERT_TRUE(SaveFramePng(frame, path, error)) << error;
  EXPECT_EQ(PixelAt(path, 0, 0), "srgb(132,130,132)");
  EXPECT_EQ(PixelAt(path, 1, 0), "srgb(255,255,255)");
}

TEST(Png, FailuresAreReportedAndLeaveNothing) {
  TestFolder dir;
  demo::DemoScreen screen(2, 1);
  std::string error;
  // The subfolder doesn't exist and the save is not expected to create it.
  EXPECT_FALSE(SaveFramePng(screen.GetFrame(), dir.HostFile("missing/screen.png"), error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  // A default frame has no image, which is reported with a message of its own.
  EXPECT_FALSE(SaveFramePng(Frame{}, dir.HostFile("empty.png"), error));
  EXPECT_EQ(error, "there is no screen image to save");
}

TEST(Screenshot, TheScreenIsSavedWhenTheProgramWaitsForAKey) {
  TestFolder dir;
  const std::string path = dir.HostFile("wait.png");
  DisplaySettings settings;
  settings.kind = BackendKind::Script;
  settings.keys = "Enter";
  settings.screenshot = path;
  // Declared before the backend that is given it, so it is destroyed after the backend.
  MemoryTranscript transcript;
  std::unique_ptr<Backend> backend = CreateBackend(settings, transcript);
  ASSERT_NE(backend, nullptr);
  demo::DemoScreen screen(4, 2);
  backend->Present(screen.GetFrame());
  EXPECT_FALSE(std::filesystem::exists(path));  // drawing alone saves nothing
  // Waiting has two effects here: it saves the last presented frame and returns the scripted
  // Enter. The picture can therefore be examined only after this call.
  EXPECT_EQ(backend->WaitEvent().key, 0x1C0D);
  EXPECT_EQ(Capture("identify -format '%w %h' " + ShellQuote(path)), "32 28");
  EXPECT_EQ(PixelAt(path, 31, 0), "srgb(0,0,255)");
}

}  // namespace
}  // namespace tess::display

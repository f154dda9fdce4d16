// The saved picture is read back by ImageMagick, not by our own code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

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

// What may stand where the picture goes, as the host's own calls make it; false when this host
// may not make it (a device node needs the right to).
struct OtherEntry {
  const char* what;
  std::function<bool(const std::string& hostPath, const TestFolder& dir)> make;
  mode_t type;
};

const OtherEntry kOtherEntries[] = {
    {"a FIFO", [](const std::string& p, const TestFolder&) { return mkfifo(p.c_str(), 0600) == 0; },
     S_IFIFO},
    {"a folder",
     [](const std::string& p, const TestFolder&) { return mkdir(p.c_str(), 0700) == 0; }, S_IFDIR},
    {"a device",
     [](const std::string& p, const TestFolder&) {
       return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // the null device
     },
     S_IFCHR},
    {"a link to a device",
     [](const std::string& p, const TestFolder&) { return symlink("/dev/null", p.c_str()) == 0; },
     S_IFLNK},
    {"a link to a plain file",
     [](const std::string& p, const TestFolder& dir) {
       tess::testing::WriteHostFile(dir.HostFile("target.txt"), "kept");
       return symlink(dir.HostFile("target.txt").c_str(), p.c_str()) == 0;
     },
     S_IFLNK},
};

mode_t TypeOf(const std::string& hostPath) {
  struct stat status;
  return lstat(hostPath.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// The picture replaces only a plain file: anything else at its path, or at the file written
// beside it, is left as it was (a rename would remove it; writing to a FIFO would wait for a
// reader) and the save fails saying which path it is.
TEST(Png, OnlyAPlainFileIsReplaced) {
  for (const char* place : {"shot.png", "shot.png.part"}) {
    for (const OtherEntry& entry : kOtherEntries) {
      TestFolder dir;
      const std::string path = dir.HostFile("shot.png");
      const std::string taken = dir.HostFile(place);
      if (!entry.make(taken, dir)) {
        continue;  // no device nodes without the right to make them
      }
      SCOPED_TRACE(std::string(entry.what) + " at " + place);
      demo::DemoScreen screen(2, 1);
      std::string error;
      std::future<bool> saved = std::async(
          std::launch::async, [&] { return SaveFramePng(screen.GetFrame(), path, error); });
      int reader = -1;  // a reader lets a writer that waits on a FIFO go on
      if (saved.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the save waits on what is at " << place;
        reader = open(taken.c_str(), O_RDONLY | O_NONBLOCK);
      }
      EXPECT_FALSE(saved.get());
      if (reader >= 0) {
        close(reader);
      }
      EXPECT_EQ(error, "\"" + taken +
                           "\" is not a plain file (a FIFO, a device, a folder or a link): left "
                           "as it is");
      EXPECT_EQ(TypeOf(taken), entry.type);
      EXPECT_EQ(TypeOf(place == std::string("shot.png") ? path + ".part" : path), 0u)
          << "nothing else is written";
      if (std::filesystem::exists(dir.HostFile("target.txt"))) {
        EXPECT_EQ(tess::testing::ReadHostFile(dir.HostFile("target.txt")), "kept");
      }
    }
  }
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

// A refused path is said once on standard error, as every failure of the screenshot is, and the
// session goes on.
TEST(Screenshot, APathThatIsNoPlainFileIsReportedOnceAndKept) {
  TestFolder dir;
  const std::string path = dir.HostFile("wait.png");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  DisplaySettings settings;
  settings.kind = BackendKind::Script;
  settings.keys = "Enter Esc";
  settings.screenshot = path;
  MemoryTranscript transcript;
  std::unique_ptr<Backend> backend = CreateBackend(settings, transcript);
  ASSERT_NE(backend, nullptr);
  demo::DemoScreen screen(4, 2);
  ::testing::internal::CaptureStderr();
  backend->Present(screen.GetFrame());
  EXPECT_EQ(backend->WaitEvent().key, 0x1C0D);
  backend->Present(screen.GetFrame());
  EXPECT_EQ(backend->WaitEvent().key, 0x011B);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "TESS_SCREENSHOT: \"" + path +
                "\" is not a plain file (a FIFO, a device, a folder or a link): left as it is\n");
  EXPECT_EQ(TypeOf(path), static_cast<mode_t>(S_IFIFO));
}

}  // namespace
}  // namespace tess::display

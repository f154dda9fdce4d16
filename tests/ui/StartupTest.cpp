/*
 * Follows the installer's window from opening the display to closing it, with the logo and the
 * files beside the program in between. A test sets up a fake backend, hands it over with
 * UseBackend and only then calls OpenDisplay. Afterwards it inspects the pixels, cells and waits
 * through a raw pointer to that backend, and the messages through the transcript. Logos are
 * bitmaps built in memory and written to a test folder that also serves as the program's
 * directory.
 */
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestFolder.h"
#include "display/terminal/TerminalRender.h"

namespace tess::testing {
namespace {

// A 24-bit bottom-up bitmap of `width` x `height`, top-left pixel red, the rest green.
std::string SmallBitmap(int width, int height) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes 8,
  // while 40 needs exactly 120.
  const int stride = (width * 3 + 3) / 4 * 4;
  const int pixels = stride * height;
  // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields not set below
  // stay zero, which for the compression field means plain pixels.
  std::string bytes(54 + static_cast<size_t>(pixels), '\0');
  auto put32 = [&bytes](size_t at, uint32_t value) {
    // Writes the lowest byte first, as the format requires, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) {
      bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height marks the rows as stored from the bottom up.
  put32(22, static_cast<uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The top row comes last in the file: for 40 x 20, y = 0 starts at 54 + 19 * 120 = 2334.
      // Each pixel is blue, green, red, and blue keeps its zero.
      const size_t at = 54 + static_cast<size_t>((height - 1 - y) * stride + x * 3);
      const bool topLeft = x == 0 && y == 0;
      bytes[at + 1] = static_cast<char>(topLeft ? 0 : 255);  // green
      bytes[at + 2] = static_cast<char>(topLeft ? 255 : 0);  // red
    }
  }
  return bytes;
}

TEST_F(MainWindowTest, EightBitDisplayWithoutMouseIsRefused) {
  auto backend = std::make_unique<FakeBackend>(8, false);
  fake = backend.get();
  // One Enter for each message: the missing mouse is reported first, and the check still goes on
  // to report the colour depth.
  fake->PushKeys({kEnter, kEnter});
  window.UseBackend(std::move(backend));
  ASSERT_TRUE(window.OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16, 704, 560));
  EXPECT_FALSE(window.CheckColourDepth());
  EXPECT_EQ(fake->overruns, 0);
  EXPECT_TRUE(fake->events.empty());
  const std::vector<std::string> expected = {"message  | Mouse Driver not found !",
                                             "message  | Please set display to Hi-Color (16 bits)"};
  EXPECT_EQ(transcript.Lines(), expected);
}

// Full screen changes the operator's display mode: refused like 256 colours, whatever the depth.
TEST_F(MainWindowTest, FullScreenDisplayIsRefused) {
  // Sixteen bits and a mouse pass on their own, as the next test shows, so only fullScreen can
  // cause the refusal.
  auto backend = std::make_unique<FakeBackend>(16, true);
  backend->fullScreen = true;
  fake = backend.get();
  fake->PushKeys({kEnter});
  window.UseBackend(std::move(backend));
  ASSERT_TRUE(window.OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16, 704, 560));
  EXPECT_FALSE(window.CheckColourDepth());
  EXPECT_EQ(fake->overruns, 0);
  const std::vector<std::string> expected = {"message  | Please set display to Hi-Color (16 bits)"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(MainWindowTest, SixteenBitDisplayWithMousePassesSilently) {
  OpenWindow(16, true);
  EXPECT_TRUE(window.CheckColourDepth());
  EXPECT_EQ(fake->waits, 0);
  EXPECT_TRUE(transcript.Lines().empty());
  // The root is white: black text on a white background everywhere.
  EXPECT_EQ(fake->CellAt(0, 0).attribute, 0xF0);
  EXPECT_EQ(fake->PixelAt(0, 0), 0xFFFF);
  EXPECT_NE(window.Screen(), nullptr);
  EXPECT_NE(window.FormFont(), nullptr);
}

TEST_F(MainWindowTest, DisplayThatCannotOpenFailsWithTheHardwareMessage) {
  auto backend = std::make_unique<FakeBackend>();
  // Has to be set before the move, as OpenDisplay is what reads the outcome of opening.
  backend->openSucceeds = false;
  window.UseBackend(std::move(backend));
  ::testing::internal::CaptureStdout();
  // The message goes to standard output and not to a box, so the call has to stand between the
  // start and the end of the capture.
  EXPECT_FALSE(window.OpenDisplay("t", "t", 96, 16, 704, 560));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nPROGRAM: No se encontro hardware grafico.");
  EXPECT_EQ(window.Screen(), nullptr);
  EXPECT_FALSE(window.CheckColourDepth());
  EXPECT_FALSE(window.ShowLogo("logotess.icn"));
  // Nothing on the screen can be shown, and nothing waits either.
  window.ShowMessage("text", "caption");
  window.ShowProgress(50);
  window.PollKeyboard();
  EXPECT_EQ(window.Choose("t", {"a"}), -1);
}

TEST(MainWindowLife, DestructionClosesEverythingAndTheDisplayOnce) {
  // Lives outside the block because the backend still counts through this pointer while the window
  // is being destroyed.
  int closes = 0;
  {
    display::MemoryTranscript transcript;
    MainWindow window("c:\\tess\\setup_tess.exe", transcript);
    auto backend = std::make_unique<FakeBackend>();
    backend->closeCounter = &closes;
    window.UseBackend(std::move(backend));
    ASSERT_TRUE(window.OpenDisplay("t", "t", 96, 16, 704, 560));
    // Leaves a progress bar, a chooser and a status open, so the destructor has all of them to
    // deal with and must still close the display exactly once.
    window.ShowProgress(10);
    window.OpenChooser(9, 80, 80);
    window.ShowStatus("status");
    EXPECT_EQ(closes, 0);
  }
  EXPECT_EQ(closes, 1);
}

class LogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program path lies inside the test folder, which is where ShowLogo then looks for its
    // file.
    window = std::make_unique<MainWindow>((folder / "setup_tess.exe").c_str(), transcript);
    auto backend = std::make_unique<FakeBackend>();
    fake = backend.get();
    window->UseBackend(std::move(backend));
    ASSERT_TRUE(window->OpenDisplay("t", "t", 96, 16, 704, 560));
  }
  display::MemoryTranscript transcript;
  TestFolder folder;
  // Declared after transcript and folder, so the window is destroyed before either of them.
  std::unique_ptr<MainWindow> window;
  FakeBackend* fake = nullptr;
};

TEST_F(LogoTest, CentredTenPixelsBelowTheTop) {
  WriteHostFile(folder.HostFile("logotess.icn"), SmallBitmap(40, 20));
  ASSERT_TRUE(window->ShowLogo("logotess.icn"));
  const int left = (fake->width - 40) / 2;
  // Pixels hold 5 bits of red, 6 of green and 5 of blue, so full red is 0xF800 and full green
  // 0x07E0.
  const uint16_t red = 0xF800;
  const uint16_t green = 0x07E0;
  EXPECT_EQ(fake->PixelAt(left, 10), red);
  // The bottom right pixel: 20 rows starting at 10 end at 29. The checks after it look one pixel
  // beyond each edge.
  EXPECT_EQ(fake->PixelAt(left + 39, 29), green);
  EXPECT_EQ(fake->PixelAt(left - 1, 10), 0xFFFF);
  EXPECT_EQ(fake->PixelAt(left + 40, 10), 0xFFFF);
  EXPECT_EQ(fake->PixelAt(left, 9), 0xFFFF);
  EXPECT_EQ(fake->PixelAt(left, 30), 0xFFFF);
  // The terminal sees the logo's place as cells of its colour.
  EXPECT_EQ(fake->CellAt((left + 20) / 8, 1).attribute, 0x22);  // green
}

TEST_F(LogoTest, ATrueColourTerminalDrawsTheLogoFromItsPixels) {
  WriteHostFile(folder.HostFile("logotess.icn"), SmallBitmap(40, 20));
  ASSERT_TRUE(window->ShowLogo("logotess.icn"));
  const int column = (fake->width / 2) / 8;
  EXPECT_TRUE(display::IsPixelCell(fake->CellAt(column, 1)));
  // The frame only points into the fake's buffers, so it has to be rendered before anything is
  // drawn again.
  display::Frame frame;
  frame.width = fake->width;
  frame.height = fake->height;
  frame.pixels = fake->pixels.data();
  frame.columns = fake->columns;
  frame.rows = fake->rows;
  frame.cells = fake->cells.data();
  // Only the logo's cells become half blocks; the screen around it keeps its 16 colours.
  const std::string drawn = display::TerminalRenderer(true).Render(frame);
  EXPECT_NE(drawn.find("\u2580"), std::string::npos);
  // The sequence resets, then sets black on bright white, the colours of the root around the logo.
  EXPECT_NE(drawn.find("\x1b[0;30;107m"), std::string::npos);
  EXPECT_EQ(display::TerminalRenderer(false).Render(frame).find("\u2580"), std::string::npos);
}

TEST_F(LogoTest, MissingOrBrokenLogoIsSilentlyLeftOut) {
  EXPECT_FALSE(window->ShowLogo("logotess.icn"));
  // Sixty bytes keep both headers intact but only 6 of the 2400 pixel bytes, so the failure comes
  // from the missing pixels. The text file below already fails as a header.
  WriteHostFile(folder.HostFile("logotess.icn"), SmallBitmap(40, 20).substr(0, 60));
  EXPECT_FALSE(window->ShowLogo("logotess.icn"));
  WriteHostFile(folder.HostFile("logotess.icn"), "not a bitmap");
  EXPECT_FALSE(window->ShowLogo("logotess.icn"));
  EXPECT_EQ(fake->waits, 0);
  EXPECT_TRUE(transcript.Lines().empty());
  EXPECT_EQ(fake->PixelAt(fake->width / 2, 20), 0xFFFF);
}

TEST_F(LogoTest, ASecondLogoReplacesTheFirst) {
  WriteHostFile(folder.HostFile("logotess.icn"), SmallBitmap(40, 20));
  ASSERT_TRUE(window->ShowLogo("logotess.icn"));
  // Two pixels wide, so it cannot cover the old logo's left edge. That spot turns white only if
  // the first logo is really removed.
  WriteHostFile(folder.HostFile("small.bmp"), SmallBitmap(2, 2));
  ASSERT_TRUE(window->ShowLogo("small.bmp"));
  const int oldLeft = (fake->width - 40) / 2;
  EXPECT_EQ(fake->PixelAt(oldLeft, 10), 0xFFFF);
  EXPECT_EQ(fake->PixelAt((fake->width - 2) / 2, 10), 0xF800);
}

TEST(ProgramFiles, OpenedBesideTheProgram) {
  TestFolder folder;
  WriteHostFile(folder.HostFile("beside.txt"), "here");
  display::MemoryTranscript transcript;
  MainWindow window((folder / "setup_tess.exe").c_str(), transcript);
  auto file = window.OpenProgramFile("beside.txt", platform::OpenMode::ReadBinary);
  ASSERT_NE(file, nullptr);
  // Zero-filled, so the four bytes read are followed by a terminator for the string comparison.
  char buffer[8] = {};
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "here");
  EXPECT_EQ(window.OpenProgramFile("absent.txt", platform::OpenMode::ReadBinary), nullptr);
}

TEST(ProgramFiles, DirectoryTooLongToKeepOpensNothing) {
  // A directory of more than 300 characters is not kept, and opening then gives null, the same
  // result as for an absent file.
  const std::string longPath = "c:\\" + std::string(300, 'd') + "\\setup_tess.exe";
  display::MemoryTranscript transcript;
  MainWindow window(longPath.c_str(), transcript);
  EXPECT_EQ(window.OpenProgramFile("logotess.icn", platform::OpenMode::ReadBinary), nullptr);
}

}  // namespace
}  // namespace tess::testing

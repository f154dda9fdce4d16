// The screen object's life: construction from the program path, the display start-up checks,
// the logo, and the files beside the program.
#include "ui/MainWindow.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "display/Backend.h"
#include "display/BackendFactory.h"
#include "display/Transcript.h"
#include "platform/FileContents.h"
#include "platform/Process.h"
#include "platform/Version.h"
#include "platform/WindowsPath.h"
#include "toolkit/BmpLoader.h"
#include "toolkit/Display.h"
#include "toolkit/Font.h"
#include "toolkit/Keyboard.h"
#include "toolkit/MenuWindow.h"
#include "toolkit/PixelMap.h"
#include "toolkit/PixelMapWindow.h"
#include "toolkit/Prompt.h"
#include "ui/ScreenSize.h"

namespace tess {

namespace {

constexpr int kOpenFileLimit = 50;
constexpr int kFontSpacing = 6;
constexpr int kLogoTop = 10;

// Gives null when the font cannot be opened; the spacing is set only on a font that exists.
std::unique_ptr<toolkit::Font> OpenScreenFont() {
  std::unique_ptr<toolkit::Font> font =
      toolkit::OpenFont(toolkit::kCellWidth, toolkit::kCellHeight);
  if (font != nullptr) {
    font->SetSpacing(kFontSpacing);
  }
  return font;
}

}  // namespace

// Splits the program path into a drive and a directory, which OpenProgramFile later puts in front
// of a file name. The directory's length is counted from the start of the path, so the drive's
// length is taken off it. A null path is handled as an empty one.
MainWindow::MainWindow(const char* programPath, display::TranscriptSink& transcript)
    : transcript_(&transcript) {
  const std::string_view path = programPath != nullptr ? programPath : "";
  const size_t drive = platform::DriveLength(path);
  path.copy(programDrive_, drive);
  const std::string_view directory =
      path.substr(drive, platform::DirectoryPartLength(path) - drive);
  if (!directory.empty()) {
    const size_t length = directory.size();
    // A directory that does not fit is not kept cut short: files beside the program would be
    // looked for in the wrong place.
    programPathFits_ = length < sizeof programDirectory_;
    if (programPathFits_) {
      // string_view::copy writes no terminator, so it is added by hand; the strict comparison
      // above leaves room for it.
      directory.copy(programDirectory_, length);
      programDirectory_[length] = '\0';
    }
  }
  platform::RaiseOpenFileLimit(kOpenFileLimit);
}

// The order matters: each window holds a reference to the display, and the logo window a plain
// pointer to its image. So windows go before what they refer to, and the display is closed and
// destroyed last.
MainWindow::~MainWindow() {
  chooser_.reset();
  progress_.reset();
  logoWindow_.reset();
  logoImage_.reset();
  formFont_.reset();
  menuFont_.reset();
  if (display_ != nullptr) {
    display_->Close();
  }
  display_.reset();
}

// Takes effect only if called before OpenDisplay, which moves the backend out. An attempt that
// fails after that has used it up, and the next one gets its backend from CreateBackend unless a
// new one is handed over.
void MainWindow::UseBackend(std::unique_ptr<display::Backend> backend) {
  pendingBackend_ = std::move(backend);
}

// `display_` is set only once the screen has really opened, so after a failure it is still null
// and the other methods' null checks hold. A second call on an open screen returns false and
// leaves that screen as it is.
bool MainWindow::OpenDisplay(const char* title, const char* className, int left, int top, int right,
                             int bottom) {
  if (display_ != nullptr) {
    return false;
  }
  if (!platform::Kernel32Reachable()) {
    std::fputs("Unexpected error: Can't get handle for KERNEL32\n", stdout);
    std::fflush(stdout);
    return false;
  }
  std::unique_ptr<display::Backend> backend = pendingBackend_ != nullptr
                                                  ? std::move(pendingBackend_)
                                                  : display::CreateBackend(*transcript_);
  const ScreenCells cells = ScreenCellsFor(left, top, right, bottom);
  auto screen = std::make_unique<toolkit::Display>(std::move(backend), cells.columns, cells.rows);
  // The rectangle gives the window's place; its size is the screen's, which may be larger.
  if (!screen->Open(title, className, left, top)) {
    std::fputs("\nPROGRAM: No se encontro hardware grafico.", stdout);
    std::fflush(stdout);
    return false;
  }
  // From here on the start counts as a success: a missing mouse only brings up a message, and a
  // missing font does not change the result.
  display_ = std::move(screen);
  display_->SetRootColour(0xF0);
  display_->Repaint();
  if (!display_->HasMouse()) {
    transcript_->Message("", "Mouse Driver not found !");
    Prompt("", "Mouse Driver not found !");
  }
  // A font that cannot be opened stays null; the screen still works with the built-in one.
  formFont_ = OpenScreenFont();
  menuFont_ = OpenScreenFont();
  return true;
}

// Both conditions must hold: 16 bits in a window passes, while 8 bits, or any depth in full
// screen, shows the message and returns false. Without a display the result is false with no
// message.
bool MainWindow::CheckColourDepth() {
  if (display_ == nullptr) {
    return false;
  }
  // Full screen changes the operator's display mode; the program runs only in its window.
  if (display_->ColourBits() > 8 && !display_->FullScreen()) {
    return true;
  }
  const std::string text = SelectText("Please set display to Hi-Color (16 bits)");
  transcript_->Message("", text);
  Prompt("", text);
  return false;
}

bool MainWindow::ShowLogo(const char* fileName) {
  // The old logo goes first, window before image, so a failure at any later step leaves no logo
  // instead of the previous one.
  logoWindow_.reset();
  logoImage_.reset();
  if (display_ == nullptr) {
    return false;
  }
  std::unique_ptr<platform::File> file = OpenProgramFile(fileName, platform::OpenMode::ReadBinary);
  if (file == nullptr) {
    return false;
  }
  std::vector<uint8_t> bytes;
  const bool read = platform::ReadWholeFile(*file, toolkit::kMaxBitmapFileBytes, bytes);
  // Closed before the result is looked at, so a failed read closes the file too.
  file->Close();
  if (!read) {
    return false;
  }
  std::unique_ptr<toolkit::PixelMap> image = toolkit::LoadBmp(bytes.data(), bytes.size());
  if (image == nullptr) {
    return false;
  }
  // Centred across the screen: on a width of 800, an image 300 wide gets left 250 and right 550.
  // An image wider than the screen gets a negative left and sticks out equally on both sides.
  const int left = (display_->Width() - image->Width()) / 2;
  const toolkit::PixelRect box{left, kLogoTop, left + image->Width(), kLogoTop + image->Height()};
  auto window = std::make_unique<toolkit::PixelMapWindow>(*display_, box);
  // The window keeps this plain pointer. Moving the unique_ptr into `logoImage_` afterwards
  // changes the owner but not the image's address, so the pointer stays valid.
  window->SetPixelMap(image.get());
  logoImage_ = std::move(image);
  logoWindow_ = std::move(window);
  logoWindow_->Show();
  return true;
}

// The name is added directly behind the directory with no separator put between them. Null means a
// null name, a program directory that did not fit, a joined path that is too long or a failed
// open; the caller cannot tell which.
std::unique_ptr<platform::File> MainWindow::OpenProgramFile(const char* name,
                                                            platform::OpenMode mode) {
  if (name == nullptr || !programPathFits_) {
    return nullptr;
  }
  char path[platform::kPathBufferSize];
  const int length =
      std::snprintf(path, sizeof path, "%s%s%s", programDrive_, programDirectory_, name);
  // snprintf returns the length the whole path needs, so a value equal to the buffer size already
  // means it was cut short. A cut path could name a different file and is not opened.
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
    return nullptr;
  }
  return platform::File::Open(path, mode);
}

// Does nothing while no display is open, so callers need not check for a screen first.
void MainWindow::PollKeyboard() {
  if (display_ != nullptr) {
    toolkit::kb_CheckESC(*display_);
  }
}

}  // namespace tess

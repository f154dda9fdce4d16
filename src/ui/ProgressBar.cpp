// The progress bar: a thin pixel window near the bottom of the screen, with the percentage.
#include "display/Transcript.h"
#include "toolkit/Display.h"
#include "toolkit/Progress.h"
#include "toolkit/Window.h"
#include "ui/MainWindow.h"

namespace tess {

namespace {

constexpr toolkit::Attribute kBarColour = 0xF1;  // blue on white
constexpr int kBarTopFromBottom = 30;
constexpr int kBarBottomFromBottom = 10;

}  // namespace

void MainWindow::ShowProgress(int percent) {
  if (progress_ == nullptr) {
    if (display_ == nullptr) {
      return;
    }
    const int width = display_->Width();
    const int rootWidth = display_->Width();
    const int rootHeight = display_->Height();
    const toolkit::PixelRect box{width / 8, rootHeight - kBarTopFromBottom, rootWidth - width / 8,
                                 rootHeight - kBarBottomFromBottom};
    auto window = std::make_unique<toolkit::Window>(*display_, box, kBarColour);
    if (toolkit::progress_Attach(window.get(), 1, 1, 7, 1, 1) == 0) {
      return;  // progress failures are silent: the work goes on without a bar
    }
    progress_ = std::move(window);
    progress_->Show();
    transcript_->Progress(0);
  }
  if (toolkit::progress_Porcentaje(progress_.get(), percent)) {
    transcript_->Progress(toolkit::progress_Record(progress_.get())->percent);
  }
}

void MainWindow::CloseProgress() {
  progress_.reset();
}

}  // namespace tess

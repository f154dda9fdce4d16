// The message box: a modal text with an Ok button, captioned or untitled.
#include <string>

#include "display/Transcript.h"
#include "toolkit/Prompt.h"
#include "ui/MainWindow.h"

namespace tess {

void MainWindow::ShowMessage(const char* text, const char* caption) {
  // The caption is copied first: SelectText reuses one buffer.
  const std::string shownCaption = SelectText(caption);
  const std::string shownText = SelectText(text);
  transcript_->Message(shownCaption.c_str(), shownText);
  if (display_ != nullptr) {
    toolkit::RunPrompt(*display_, shownCaption, shownText);
  }
}

}  // namespace tess

// The message box: a modal text with an Ok button, captioned or untitled; in an unattended run
// it closes by itself.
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
  Prompt(shownCaption, shownText);
}

void MainWindow::Prompt(const std::string& caption, const std::string& text) {
  if (display_ == nullptr) {
    return;
  }
  if (answers_ != nullptr) {
    toolkit::ShowPromptFor(*display_, caption, text, answers_->TakeBoxHold());
    return;
  }
  toolkit::RunPrompt(*display_, caption, text);
}

}  // namespace tess

// Who answers the screen's questions. Without an answer source the operator does, with the
// keys; an unattended run (the command line's action) hands the window one, and then nothing on
// the screen waits: each question takes its answer from the source, and each box stays up for
// the source's hold time, then closes by itself. Every question and box is still drawn (when
// there is a screen) and written to the transcript as the operator's would be.
#pragma once

#include <optional>
#include <string>

namespace tess {

// What a chooser asks, for the questions an unattended run may answer.
enum class QuestionKind {
  Confirmation,   // Continue or Return to menu, before an action overwrites or erases
  ScannerPreset,  // the scanner chooser of Select Ultrasound Scanner and of Install
  ClinicName,     // the clinic-name form
  Other,          // the language and the main menu
};

class AnswerSource {
 public:
  virtual ~AnswerSource() = default;
  // The row chosen; none for a question this source has no answer to, which the chooser then
  // takes as Escape (nothing is done) and the source remembers.
  virtual std::optional<int> Choice(QuestionKind kind, const std::string& shownTitle) = 0;
  // The clinic name to save (code page 437); none to leave the form as Escape does.
  virtual std::optional<std::string> ClinicName() = 0;
  // How long the box about to be shown stays on the screen before it closes by itself.
  virtual int TakeBoxHold() = 0;
};

}  // namespace tess

/*
 * Answers questions from the parsed command line or passes them to Leave, which returns no value
 * and records the title, so the caller can tell afterwards that something went unanswered. Box
 * time is drawn from one budget shared by the whole run.
 */
#include "app/UnattendedAnswers.h"

#include "display/BackendFactory.h"

namespace tess {

namespace {

constexpr int kWatchedBoxHoldMilliseconds = 1500;

}  // namespace

std::optional<int> UnattendedAnswers::Leave(const std::string& shownTitle) {
  if (unanswered_.empty()) {
    // Only the first title is kept. An untitled question still needs some text here, because an
    // empty string means nothing was left open.
    unanswered_ = shownTitle.empty() ? std::string("(untitled)") : shownTitle;
  }
  return std::nullopt;
}

std::optional<int> UnattendedAnswers::Choice(QuestionKind kind, const std::string& shownTitle) {
  switch (kind) {
    case QuestionKind::Confirmation:
      // Continue: naming the action on the command line is the consent its confirmations ask.
      if (line_.action != CommandAction::None) {
        return 0;
      }
      break;
    case QuestionKind::ScannerPreset:
      scannerAsked_ = true;
      if (line_.scanner) {
        return line_.scanner;
      }
      break;
    case QuestionKind::ClinicName:
    case QuestionKind::Other:
      break;
  }
  return Leave(shownTitle);
}

std::optional<std::string> UnattendedAnswers::ClinicName() {
  if (line_.action == CommandAction::EditClinicName) {
    return line_.clinicName;
  }
  Leave("Edit Clinic Name");
  return std::nullopt;
}

int UnattendedAnswers::TakeBoxHold() {
  const int hold = boxHold_ < holdBudget_ ? boxHold_ : holdBudget_;
  // With 1500 per box and 15000 in all, ten boxes get the full hold and the eleventh gets 0.
  holdBudget_ -= hold;
  return hold;
}

int UnattendedBoxHold(const CommandLine& line) {
  if (line.quiet ||
      display::ResolveBackendKind(display::Settings()) == display::BackendKind::Script) {
    return 0;
  }
  return kWatchedBoxHoldMilliseconds;
}

}  // namespace tess

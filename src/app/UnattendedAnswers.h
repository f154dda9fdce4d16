// The answers of an unattended run, taken from its command line: the action's switch consents to
// the action's confirmations, /scanner answers the scanner chooser, /clinic fills the clinic-name
// form. Any other question (there should be none once the command line was accepted) is left as
// Escape and remembered, so that the run cannot end as a success.
#pragma once

#include <string>

#include "app/CommandLine.h"
#include "ui/Answers.h"

namespace tess {

// A Verify that finds hundreds of differences shows hundreds of boxes: held each, they would keep
// a deployment waiting for minutes. The first ones are there to be read; the log has them all.
constexpr int kBoxHoldBudgetMilliseconds = 15000;

class UnattendedAnswers final : public AnswerSource {
 public:
  // Each box stays up `boxHoldMilliseconds`, until the boxes of the run have taken
  // `holdBudgetMilliseconds` in all; later ones close at once.
  UnattendedAnswers(const CommandLine& line, int boxHoldMilliseconds,
                    int holdBudgetMilliseconds = kBoxHoldBudgetMilliseconds)
      : line_(line), boxHold_(boxHoldMilliseconds), holdBudget_(holdBudgetMilliseconds) {}

  std::optional<int> Choice(QuestionKind kind, const std::string& shownTitle) override;
  std::optional<std::string> ClinicName() override;
  int TakeBoxHold() override;

  // The title of the first question no switch answered; empty when every one was.
  const std::string& Unanswered() const { return unanswered_; }
  // Whether the scanner chooser was asked in this run.
  bool ScannerAsked() const { return scannerAsked_; }

 private:
  std::optional<int> Leave(const std::string& shownTitle);

  const CommandLine& line_;
  int boxHold_;
  int holdBudget_;
  std::string unanswered_;
  bool scannerAsked_ = false;
};

// How long a box of an unattended run stays up: long enough to be read on a window an operator
// may be watching, not at all where nobody can see it (/quiet, the key-script display).
int UnattendedBoxHold(const CommandLine& line);

}  // namespace tess

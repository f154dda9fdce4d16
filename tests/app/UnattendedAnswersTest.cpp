// What an unattended run answers: the action's consent, the scanner's row, the clinic name; every
// other question is left as Escape and remembered; the boxes' hold time runs out.
#include "app/UnattendedAnswers.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// The clinic name is filled in for every action, so a test that gets no name back shows that the
// action withheld it, not that it was missing.
CommandLine Line(CommandAction action, std::optional<int> scanner = std::nullopt) {
  CommandLine line;
  line.action = action;
  line.scanner = scanner;
  // The hex escape ends before the n, which is not a hex digit, so it stands for the single byte
  // 0x82.
  line.clinicName = "Cl\x82nica";
  return line;
}

TEST(UnattendedAnswers, TheActionsSwitchConsentsToItsConfirmations) {
  const CommandLine line = Line(CommandAction::Uninstall);
  UnattendedAnswers answers(line, 0);
  EXPECT_EQ(answers.Choice(QuestionKind::Confirmation, " Erase?"), 0);
  EXPECT_EQ(answers.Choice(QuestionKind::Confirmation, " Really?"), 0);
  // A confirmation that was consented to does not count as unanswered.
  EXPECT_EQ(answers.Unanswered(), "");
}

TEST(UnattendedAnswers, TheScannerQuestionTakesTheScannersRowOrIsLeftUnanswered) {
  const CommandLine withScanner = Line(CommandAction::Install, 2);
  UnattendedAnswers answered(withScanner, 0);
  // The scanner number comes back unchanged as the row, with no offset between the two.
  EXPECT_EQ(answered.Choice(QuestionKind::ScannerPreset, "Select Ultrasound Scanner Preset"), 2);
  EXPECT_TRUE(answered.ScannerAsked());
  EXPECT_EQ(answered.Unanswered(), "");

  const CommandLine without = Line(CommandAction::Install);
  UnattendedAnswers left(without, 0);
  EXPECT_EQ(left.Choice(QuestionKind::ScannerPreset, "Select Ultrasound Scanner Preset"),
            std::nullopt);
  EXPECT_EQ(left.Unanswered(), "Select Ultrasound Scanner Preset");
}

TEST(UnattendedAnswers, OtherQuestionsAreLeftAndTheFirstIsRemembered) {
  const CommandLine line = Line(CommandAction::Verify);
  UnattendedAnswers answers(line, 0);
  EXPECT_EQ(answers.Choice(QuestionKind::Other, " Main menu"), std::nullopt);
  // This second question is also left, but it must not replace the first one in Unanswered().
  EXPECT_EQ(answers.Choice(QuestionKind::Other, " Another"), std::nullopt);
  EXPECT_EQ(answers.ClinicName(), std::nullopt);  // not the clinic-name action
  EXPECT_EQ(answers.Unanswered(), " Main menu");
}

TEST(UnattendedAnswers, OnlyTheClinicNameActionFillsTheForm) {
  const CommandLine line = Line(CommandAction::EditClinicName);
  UnattendedAnswers answers(line, 0);
  EXPECT_EQ(answers.ClinicName(), "Cl\x82nica");
  EXPECT_EQ(answers.Unanswered(), "");
}

// Each hold is the smaller of 1500 and what is left of 4000: 1500 leaves 2500, another 1500 leaves
// 1000, the third is cut to that 1000, and from then on the hold is 0, never negative.
TEST(UnattendedAnswers, BoxesAreHeldUntilTheBudgetIsSpent) {
  const CommandLine line = Line(CommandAction::Verify);
  UnattendedAnswers answers(line, 1500, 4000);
  for (const int want : {1500, 1500, 1000, 0, 0}) {
    EXPECT_EQ(answers.TakeBoxHold(), want);
  }
}

}  // namespace
}  // namespace tess

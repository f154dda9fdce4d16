// The window with an answer source (an unattended run): questions are drawn and answered from the
// source, boxes are drawn and close by themselves, and nothing ever waits for a key.
#include <optional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "ui/Answers.h"

namespace tess::testing {
namespace {

class TableAnswers final : public AnswerSource {
 public:
  std::optional<int> Choice(QuestionKind kind, const std::string& shownTitle) override {
    asked.emplace_back(kind, shownTitle);
    return kind == QuestionKind::Confirmation ? std::optional<int>(0) : std::nullopt;
  }
  std::optional<std::string> ClinicName() override { return std::nullopt; }
  int TakeBoxHold() override { return hold; }

  std::vector<std::pair<QuestionKind, std::string>> asked;
  int hold = 0;
};

class Answers : public MainWindowTest {
 protected:
  void SetUp() override { window.UseAnswers(&answers); }
  TableAnswers answers;
};

TEST_F(Answers, AConfirmationIsDrawnAndAnsweredWithoutAKey) {
  OpenWindow();
  window.SetInitialChoice(1);
  const int chosen = window.Ask(QuestionKind::Confirmation, " Erase all?| Borrar todo?",
                                {" Continue| Continuar", " Return to menu| Volver"});
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(fake->waits, 0);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].second, " Erase all?");
  // On the screen with the answer's row: an operator watching sees the question.
  bool shown = false;
  for (int row = 0; row < fake->rows; ++row) {
    shown = shown || fake->Row(row).find("Erase all?") != std::string::npos;
  }
  EXPECT_TRUE(shown);
  const std::vector<std::string> want = {"choose  Erase all? |  Continue |  Return to menu",
                                         "chosen 0"};
  EXPECT_EQ(transcript.Lines(), want);
}

TEST_F(Answers, AQuestionTheSourceCannotAnswerIsEscapeWithoutAWait) {
  OpenWindow();
  EXPECT_EQ(window.Choose(" Select Language/Elegir Idioma", {" English", " Spanish"}), -1);
  EXPECT_EQ(fake->waits, 0);
  ASSERT_FALSE(transcript.Lines().empty());
  EXPECT_EQ(transcript.Lines().back(), "chosen -1");
}

TEST_F(Answers, ABoxIsShownForItsHoldTimeThenClosesByItself) {
  answers.hold = 60;
  OpenWindow();
  const int before = fake->presents;
  // A key pressed meanwhile is dropped, as during long work: the window stays serviced.
  display::Event key;
  key.key = 0x1C0D;
  fake->polled.push_back(key);
  window.ShowMessage("File c:\\vad\\qvb.exe compare error", "Compare Error");
  EXPECT_EQ(fake->waits, 0);
  EXPECT_TRUE(fake->polled.empty());
  EXPECT_GE(fake->presents, before + 2);  // drawn, then gone
  EXPECT_EQ(transcript.Lines().back(),
            "message Compare Error | File c:\\vad\\qvb.exe compare error");
  for (int row = 0; row < fake->rows; ++row) {
    EXPECT_EQ(fake->Row(row).find("compare error"), std::string::npos) << "the box is still up";
  }
}

TEST_F(Answers, TheStartUpPromptClosesByItselfToo) {
  OpenWindow(16, /*mouse=*/false);
  EXPECT_EQ(fake->waits, 0);
  EXPECT_EQ(transcript.Lines().back(), "message  | Mouse Driver not found !");
}

}  // namespace
}  // namespace tess::testing

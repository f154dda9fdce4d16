/*
 * Tests the message box in two steps: LayOutPrompt works out lines, width and the place of OK
 * without a display, and RunPrompt shows the box and reads keys until Enter or Escape. The keys
 * must be queued before RunPrompt is called, because it returns only when one of those two
 * arrives.
 */
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "toolkit/Prompt.h"

namespace tess::testing {
namespace {

TEST(LayOutPrompt, OkSitsBelowTheTextAtHalfTheFreeWidth) {
  const toolkit::PromptLayout layout = toolkit::LayOutPrompt("", "Mouse Driver not found !", 86);
  ASSERT_EQ(layout.lines.size(), 1u);
  // The text has 24 characters and the box adds 2 to the longest line.
  EXPECT_EQ(layout.width, 24 + 2);
  EXPECT_EQ(layout.okRow, 1);
  EXPECT_EQ(layout.okColumn, (26 - 4) / 2);
}

TEST(LayOutPrompt, TitleWiderThanTheTextWidensTheBox) {
  const toolkit::PromptLayout layout = toolkit::LayOutPrompt("A rather long caption", "Hi", 86);
  EXPECT_EQ(layout.width, 21 + 2);
  // The title has 21 characters, so the width is 23; (23 - 4) / 2 rounds down to 9.
  EXPECT_EQ(layout.okColumn, (23 - 4) / 2);
}

TEST(LayOutPrompt, WrapsAtBlanksAndCutsWordsThatAloneAreTooWide) {
  const toolkit::PromptLayout layout =
      toolkit::LayOutPrompt("", "aaaa bbbb cccc dddddddddddddddddddd", 12);
  // A width of 12 leaves 10 for text. "aaaa bbbb" takes 9 and "cccc" no longer fits beside it; the
  // 20 d's are cut into two lines of 10.
  const std::vector<std::string> expected = {"aaaa bbbb", "cccc", "dddddddddd", "dddddddddd"};
  EXPECT_EQ(layout.lines, expected);
  EXPECT_EQ(layout.okRow, 4);
  EXPECT_LE(layout.width, 12);
}

TEST(LayOutPrompt, LineFeedsStartNewLines) {
  const toolkit::PromptLayout layout = toolkit::LayOutPrompt("", "one\ntwo", 40);
  const std::vector<std::string> expected = {"one", "two"};
  EXPECT_EQ(layout.lines, expected);
}

TEST_F(ToolkitTest, PromptReturnsOneForOkAndZeroForEscape) {
  fake->PushKey(0x1C0D);
  EXPECT_EQ(toolkit::RunPrompt(*display, "T", "text"), 1);
  fake->PushKey(0x011B);
  EXPECT_EQ(toolkit::RunPrompt(*display, "T", "text"), 0);
  // Other keys leave the box open.
  fake->PushKeys({0x5000, 0x0F09, 'x', 0x1C0D});
  EXPECT_EQ(toolkit::RunPrompt(*display, "", "text"), 1);
  EXPECT_EQ(fake->overruns, 0);
}

// A box sounds the exclamation once it is drawn; each key that does nothing in it, the short chime.
TEST_F(ToolkitTest, PromptSoundsWhenItOpensAndOnKeysThatDoNothing) {
  fake->PushKey(0x1C0D);
  toolkit::RunPrompt(*display, "T", "text");
  EXPECT_EQ(fake->sounds, (std::vector<std::pair<int, int>>{{1500, 1}}));
  EXPECT_GT(fake->presents, 0);

  // Cleared so that the list below holds the second box's sounds alone.
  fake->sounds.clear();
  fake->PushKeys({0x5000, 'x', 0x3B00, 0x1C0D});  // Down (nowhere to go), a character, F1
  toolkit::RunPrompt(*display, "", "text");
  // One opening sound, then one chime for each of the three idle keys; Enter closes the box
  // without a sound.
  EXPECT_EQ(fake->sounds,
            (std::vector<std::pair<int, int>>{{1500, 1}, {1500, 5}, {1500, 5}, {1500, 5}}));
}

}  // namespace
}  // namespace tess::testing

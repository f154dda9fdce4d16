/*
 * Drives the main window's list chooser with queued keys and clicks, and checks the index it
 * returns, the screen it leaves and the transcript it writes. The fixture opens a chooser of nine
 * rows, and Choose fills them with a title and items, hiding the rows left over. Input has to be
 * queued before Choose is called, since the call ends only with a choice or Escape. The last frame
 * stays on screen afterwards, so the tests read rows and colours once the call has returned. The
 * final test repeats the basic moves on the script backend.
 */
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "display/KeyNames.h"
#include "display/script/ScriptBackend.h"

namespace tess::testing {
namespace {

class ChooserTest : public MainWindowTest {
 protected:
  // The order counts: the chooser opens on the display that the two calls before it set up. A
  // fatal failure here keeps the test body from running.
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenWindow();
    ASSERT_TRUE(window.OpenChooser(9, 80, 80));
  }
  // The screen row that shows `text`, or -1.
  int RowShowing(const std::string& text) const {
    // Searches from the top and gives the first match, so the text should be one that doesn't also
    // occur higher up.
    for (int row = 0; row < fake->rows; ++row) {
      if (fake->Row(row).find(text) != std::string::npos) {
        return row;
      }
    }
    return -1;
  }
  // The leading blanks are part of the texts and turn up again on screen and in the transcript.
  int ChooseThree() { return window.Choose(" Title", {" First", " Second", " Third"}); }
};

TEST_F(ChooserTest, ScreenIsWideEnoughForTheChoosersRows) {
  EXPECT_GE(fake->columns, 83);
  EXPECT_EQ(fake->width, fake->columns * 8);
  EXPECT_EQ(fake->height, fake->rows * 14);
  EXPECT_EQ(fake->openedTitle, "Tesselora Installer");
  // The window takes the class name and the rectangle's corner from the start-up call.
  EXPECT_EQ(fake->opened.className, "Tesselora Installer");
  EXPECT_EQ(fake->opened.left, 96);
  EXPECT_EQ(fake->opened.top, 16);
  // An 80-character item is shown whole.
  const std::string item(80, 'W');
  fake->PushKey(kEnter);
  EXPECT_EQ(window.Choose("T", {item.c_str()}), 0);
  // The search is for all 80 characters in one row, so an item cut by even one character would
  // give -1.
  EXPECT_GE(RowShowing(item), 0);
}

TEST_F(ChooserTest, ItemsAreOnRowsThreeFiveSevenBelowTheTitle) {
  fake->PushKey(kEnter);
  ChooseThree();
  const int title = RowShowing(" Title");
  ASSERT_GE(title, 0);
  // Counting items from 0, item i is on row title + 2 * i + 3; the rows between stay free.
  EXPECT_EQ(RowShowing(" First"), title + 3);
  EXPECT_EQ(RowShowing(" Second"), title + 5);
  EXPECT_EQ(RowShowing(" Third"), title + 7);
}

TEST_F(ChooserTest, CurrentItemIsWhiteOnRedOthersBlackOnWhite) {
  fake->PushKeys({kDown});  // the frame after Down shows the second item selected
  fake->PushKey(kEnter);
  ChooseThree();
  const int first = RowShowing(" First");
  const int second = RowShowing(" Second");
  const int column = static_cast<int>(fake->Row(second).find(" Second"));
  // The high nibble is the background: 0x4F is white on red, 0xF0 black on white.
  EXPECT_EQ(fake->CellAt(column, second).attribute, 0x4F);
  EXPECT_EQ(fake->CellAt(column, first).attribute, 0xF0);
}

TEST_F(ChooserTest, RowsBeyondTheItemsAreHiddenAndUnreachable) {
  // Down and Tab past the last shown row stay on it; End goes to it, not to a hidden row.
  fake->PushKeys({kDown, kDown, kDown, kTab, kTab, kDown, kEnter});
  EXPECT_EQ(ChooseThree(), 2);
  fake->PushKeys({kEnd, kEnter});
  EXPECT_EQ(ChooseThree(), 2);

  const int title = RowShowing(" Title");
  const int column = static_cast<int>(fake->Row(title).find(" Title"));
  // Items 3 to 8 are the six unused rows of the nine. The row formula is the same one: item 3
  // gives title + 9.
  for (int item = 3; item < 9; ++item) {
    const display::Cell cell = fake->CellAt(column, title + 2 * (item + 1) + 1);
    EXPECT_EQ(cell.character, ' ');
    // Foreground equals the chooser's background: nothing shows even when drawn selected.
    EXPECT_EQ(cell.attribute >> 4, 0xF);
    EXPECT_EQ(cell.attribute & 0x0F, 0xF) << "hidden row " << item + 1;
  }
}

TEST_F(ChooserTest, MouseChoosesShownRowsOnlyAndUpDoesNotWrap) {
  fake->PushKey(kEnter);
  ChooseThree();
  const int title = RowShowing(" Title");
  const int column = static_cast<int>(fake->Row(title).find(" Title"));
  const int x = column * 8 + 20;
  // A click on hidden row 5 does nothing; Up on the first row stays there.
  fake->PushClick(x, (title + 2 * 5 + 1) * 14 + 7);
  fake->PushKeys({kUp, kShiftTab, kEnter});
  // If the hidden row took the click, the call would end at once with another result and leave the
  // keys unread.
  EXPECT_EQ(ChooseThree(), 0);
  fake->PushClick(x, (title + 5) * 14 + 7);
  // Row title + 5 is the second item, and the click alone chooses it, with no Enter.
  EXPECT_EQ(ChooseThree(), 1);
  EXPECT_EQ(fake->overruns, 0);
}

// An initial index that is not an item falls back to 0. With two items, 2 is the first index past
// the end.
struct InitialCase {
  int initial;
  int expected;
};

class InitialChoiceTest : public ChooserTest, public ::testing::WithParamInterface<InitialCase> {};

TEST_P(InitialChoiceTest, StartsOnTheInitialChoiceWhenItIsAnItem) {
  // Must come before Choose, which starts on this item; Enter then returns the starting item
  // unchanged.
  window.SetInitialChoice(GetParam().initial);
  fake->PushKey(kEnter);
  EXPECT_EQ(window.Choose("Two items", {"a", "b"}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitialChoiceTest,
                         ::testing::Values(InitialCase{0, 0}, InitialCase{1, 1}, InitialCase{5, 0},
                                           InitialCase{2, 0}, InitialCase{-1, 0}));

TEST_F(ChooserTest, EscapeGivesMinusOneAndTheTranscriptSaysSo) {
  fake->PushKeys({kDown, kEsc});
  EXPECT_EQ(ChooseThree(), -1);
  fake->PushKeys({kDown, kEnter});
  EXPECT_EQ(ChooseThree(), 1);
  // A call writes two lines, the list and the result. The double blank after "choose" is the
  // separator followed by the title's own leading blank.
  const std::vector<std::string> expected = {
      "choose  Title |  First |  Second |  Third", "chosen -1",
      "choose  Title |  First |  Second |  Third", "chosen 1"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(ChooserTest, ItemsBeyondTheRowsAreIgnored) {
  window.SetInitialChoice(0);
  fake->PushKeys({kEnd, kEnter});
  // Eleven items meet nine rows, so End stops at index 8. The transcript lists the nine shown
  // items only.
  EXPECT_EQ(window.Choose("T", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}), 8);
  EXPECT_EQ(transcript.Lines().front(), "choose T | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9");
}

TEST_F(ChooserTest, ShowStatusReturnsAtOnceAndLeavesTheTitle) {
  fake->PushKey(kEnter);  // must stay unread
  // The bar parts the English text from the Spanish one, and the left side is used unless the
  // language is changed.
  window.ShowStatus("Installing Tesselora ...|Instalando Tesselora ...");
  EXPECT_EQ(fake->waits, 0);
  // The queued Enter is still there, which proves that no input was read.
  EXPECT_EQ(fake->events.size(), 1u);
  EXPECT_GE(RowShowing("Installing Tesselora ..."), 0);
  EXPECT_EQ(RowShowing(" First"), -1);
  // With no items there is nothing to choose: the result is -1, and the transcript gets the title
  // line but no "chosen" line.
  EXPECT_EQ(window.Choose("Only a title", {}), -1);
  const std::vector<std::string> expected = {"choose Installing Tesselora ...",
                                             "choose Only a title"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(ChooserTest, SpanishSideAndCodePage437InTheTranscript) {
  // Language 1 takes the side after the bar.
  window.SetLanguage(1);
  fake->PushKey(kEnter);
  window.Choose(" Menu| Men\xA3", {" Clinic| Cl\xA1nica"});
  // The code page 437 bytes 0xA3 and 0xA1 become the two-byte UTF-8 forms C3 BA and C3 AD. The
  // screen check below still looks for the original byte.
  const std::vector<std::string> expected = {"choose  Men\xC3\xBA |  Cl\xC3\xADnica", "chosen 0"};
  EXPECT_EQ(transcript.Lines(), expected);
  EXPECT_GE(RowShowing(" Cl\xA1nica"), 0);
}

TEST(ChooserWithoutDisplay, ChooseFailsWhenNoChooserCanBeOpened) {
  display::MemoryTranscript transcript;
  MainWindow window("c:\\tess\\setup_tess.exe", transcript);
  EXPECT_FALSE(window.OpenChooser(9, 80, 80));
  // No backend was given, so Choose can't open a chooser by itself either and gives -1, the same
  // result as Escape.
  EXPECT_EQ(window.Choose("T", {"a"}), -1);
}

TEST_F(ChooserTest, SecondOpenFailsAndChooseOpensTwelveRowsWhenNoneIsOpen) {
  // The fixture has already opened a chooser, and a window takes only one.
  EXPECT_FALSE(window.OpenChooser(9, 80, 80));
  display::MemoryTranscript otherTranscript;
  MainWindow other("c:\\tess\\setup_tess.exe", otherTranscript);
  auto backend = std::make_unique<FakeBackend>();
  // The plain pointer is taken before the move, so that the test can still queue keys once the
  // window owns the backend.
  FakeBackend* second = backend.get();
  other.UseBackend(std::move(backend));
  ASSERT_TRUE(other.OpenDisplay("t", "t", 96, 16, 704, 560));
  second->PushKeys({kEnd, kEnter});
  // No chooser was opened on this window, so Choose opens one of twelve rows. Of the 13 items the
  // last is dropped, and End lands on index 11.
  EXPECT_EQ(
      other.Choose("T", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}), 11);
}

}  // namespace
}  // namespace tess::testing

namespace tess::testing {
namespace {

// The same chooser on the program's own script backend, with the codes its key names give.
TEST(ChooserOnScriptBackend, NamedKeysDriveTheChooser) {
  // Declared before the window so that it outlives it; the window and the backend both write to
  // it.
  display::MemoryTranscript transcript;
  MainWindow window("c:\\tess\\setup_tess.exe", transcript);
  std::vector<uint16_t> keys;
  for (const char* name : {"Down", "Down", "Up", "Enter", "End", "Enter"}) {
    keys.push_back(*display::KeyCodeForName(name));
  }
  // One script serves both calls. Down, Down, Up, Enter moves 0, 1, 2, 1 and returns 1; the second
  // call continues with End and Enter and returns 2. A key read too many or too few in the first
  // call would upset the second.
  window.UseBackend(std::make_unique<display::ScriptBackend>(keys, 16, transcript));
  ASSERT_TRUE(window.OpenDisplay("t", "t", 96, 16, 704, 560));
  ASSERT_TRUE(window.CheckColourDepth());
  ASSERT_TRUE(window.OpenChooser(9, 80, 80));
  EXPECT_EQ(window.Choose("T", {"a", "b", "c"}), 1);
  EXPECT_EQ(window.Choose("T", {"a", "b", "c"}), 2);
  const std::vector<std::string> expected = {"choose T | a | b | c", "chosen 1",
                                             "choose T | a | b | c", "chosen 2"};
  EXPECT_EQ(transcript.Lines(), expected);
}

}  // namespace
}  // namespace tess::testing

#include <string>
#include <vector>

#include "MainWindowFixture.h"

namespace tess::testing {
namespace {

class MessageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenWindow();
  }
  int RowShowing(const std::string& text) const {
    for (int row = 0; row < fake->rows; ++row) {
      if (fake->Row(row).find(text) != std::string::npos) {
        return row;
      }
    }
    return -1;
  }
};

TEST_F(MessageTest, UntitledBoxWithOkBelowTheText) {
  // The frame the modal wait saw is the last one presented before the key was taken.
  fake->PushKey(kEnter);
  window.ShowMessage("Install Tesselora first|Instalar Tesselora primero", nullptr);
  EXPECT_EQ(fake->overruns, 0);
  const int textRow = fake->WaitRowShowing("Install Tesselora first");
  ASSERT_GE(textRow, 1);
  const std::string top = fake->WaitRow(textRow - 1);
  const std::string okRow = fake->WaitRow(textRow + 1);
  // The top border carries no title: only line characters between its corners.
  const size_t left = top.find('\xDA');
  const size_t right = top.find('\xBF');
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(right, std::string::npos);
  EXPECT_EQ(top.substr(left + 1, right - left - 1), std::string(right - left - 1, '\xC4'));
  const int width = static_cast<int>(right - left - 1);
  EXPECT_EQ(okRow.find(" Ok "), left + 1 + static_cast<size_t>((width - 4) / 2));
  EXPECT_EQ(transcript.Lines(), std::vector<std::string>{"message  | Install Tesselora first"});
}

TEST_F(MessageTest, CaptionIsTheTitleAndEitherKeyCloses) {
  window.SetLanguage(1);
  fake->PushKey(kEsc);
  window.ShowMessage("Disk full|Disco lleno", "Setup Error|Error");
  fake->PushKey(kEnter);
  window.ShowMessage("Second", "Setup Error");
  EXPECT_EQ(fake->overruns, 0);
  const std::vector<std::string> expected = {"message Error | Disco lleno",
                                             "message Setup Error | Second"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(MessageTest, OkButtonCanBeClicked) {
  fake->PushKey(kEnter);
  window.ShowMessage("Click me", "");
  const int okRow = fake->WaitRowShowing(" Ok ");
  ASSERT_GE(okRow, 0);
  const int okColumn = static_cast<int>(fake->WaitRow(okRow).find(" Ok "));
  fake->PushClick(okColumn * 8 + 10, okRow * 14 + 5);
  fake->PushKey(kEnter);  // would end it if the click did not
  window.ShowMessage("Click me", "");
  // The press chose Ok: the release and the Enter are still unread.
  ASSERT_EQ(fake->events.size(), 2u);
  EXPECT_EQ(fake->events.back().key, kEnter);
  fake->events.clear();
}

TEST_F(MessageTest, LongTextIsWrappedNotCut) {
  // 255 characters, the most a recorded failure holds.
  const std::string name(219, 'n');
  const std::string text = "File " + name + " doesn't match size of original";
  fake->PushKey(kEnter);
  window.ShowMessage(text.c_str(), "Compare Error");
  std::string shown;
  for (int row = 0; row < fake->rows; ++row) {
    const std::string line = fake->WaitRow(row);
    for (char c : line) {
      if (c == 'n') {
        shown.push_back(c);
      }
    }
  }
  EXPECT_EQ(shown.size(), 219u + 2);  // the name and the "n" of "doesn't" and "original"
  EXPECT_GE(fake->WaitRowShowing("doesn't match size of original"), 0);
}

class ProgressTest : public MessageTest {
 protected:
  // The bar's row of cells, as the terminal shows it.
  std::string BarRow() const {
    return fake->Row(((fake->height - 30) + (fake->height - 10)) / 2 / 14);
  }
};

TEST_F(ProgressTest, ClampsAndShowsThePercentage) {
  window.ShowProgress(150);
  EXPECT_NE(BarRow().find("100 %"), std::string::npos);
  window.ShowProgress(-3);
  EXPECT_NE(BarRow().find("0 %"), std::string::npos);
  EXPECT_EQ(BarRow().find("100 %"), std::string::npos);
  const std::vector<std::string> expected = {"progress 0", "progress 100", "progress 0"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(ProgressTest, FirstBarStartsAtZeroWithoutARepeatedLine) {
  window.ShowProgress(0);
  window.ShowProgress(-3);
  window.ShowProgress(40);
  const std::vector<std::string> expected = {"progress 0", "progress 40"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(ProgressTest, SameValueDoesNotRepaint) {
  window.ShowProgress(42);
  const int presents = fake->presents;
  window.ShowProgress(42);
  EXPECT_EQ(fake->presents, presents);
  window.ShowProgress(150);
  const int afterClamp = fake->presents;
  window.ShowProgress(150);
  window.ShowProgress(100);
  EXPECT_EQ(fake->presents, afterClamp);
  window.ShowProgress(43);
  EXPECT_EQ(fake->presents, afterClamp + 1);
}

TEST_F(ProgressTest, BarGeometryAndColours) {
  window.ShowProgress(50);
  const int width = fake->width;
  const int height = fake->height;
  const int left = width / 8;
  const int right = width - width / 8;
  const int top = height - 30;
  // Inner box: one pixel in. Blue up to the split, white after it.
  const int innerLeft = left + 1;
  const int innerRight = right - 1;
  const int split = innerLeft + 50 * (innerRight - innerLeft) / 100;
  const int y = top + 3;         // above the centred text
  const uint16_t blue = 0x0015;  // (0, 0, 170)
  const uint16_t white = 0xFFFF;
  EXPECT_EQ(fake->PixelAt(innerLeft, y), blue);
  EXPECT_EQ(fake->PixelAt(split - 1, y), blue);
  EXPECT_EQ(fake->PixelAt(split, y), white);
  EXPECT_EQ(fake->PixelAt(innerRight - 1, y), white);
  // The sunken frame: darker on the left and top than on the right and bottom.
  EXPECT_NE(fake->PixelAt(left, y), fake->PixelAt(right - 1, y));
  EXPECT_NE(fake->PixelAt(left, y), blue);
  // Outside the bar the screen is the white root.
  EXPECT_EQ(fake->PixelAt(left - 1, y), white);
  EXPECT_EQ(fake->PixelAt(innerLeft, top - 1), white);
}

TEST_F(ProgressTest, CloseProgressRemovesTheBarAndTheNextOneStartsAgain) {
  window.ShowProgress(70);
  window.CloseProgress();
  EXPECT_EQ(BarRow().find('%'), std::string::npos);
  window.CloseProgress();  // nothing to close
  window.ShowProgress(70);
  const std::vector<std::string> expected = {"progress 0", "progress 70", "progress 0",
                                             "progress 70"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(ProgressTest, KeyboardPollDropsPendingKeysWithoutWaiting) {
  display::Event key;
  key.key = kEsc;
  fake->polled.assign(3, key);
  fake->PushKey(kEnter);  // a modal key stays for the next modal wait
  window.PollKeyboard();
  EXPECT_TRUE(fake->polled.empty());
  EXPECT_EQ(fake->events.size(), 1u);
  EXPECT_EQ(fake->waits, 0);
  fake->events.clear();
}

}  // namespace
}  // namespace tess::testing

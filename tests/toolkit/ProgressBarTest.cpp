/*
 * Tests a progress bar that is attached to an ordinary window and drawn inside its one-pixel
 * frame. progress_Attach gives the window a record at 0 percent, and progress_Porcentaje updates
 * that record and the picture, reporting whether the value changed. ProgressSplit finds the pixel
 * where the done part ends. The drawing tests look at the same bar twice, as pixels and as the
 * character cells a terminal shows.
 */
#include <cstring>
#include <string>

#include "ToolkitFixture.h"
#include "toolkit/Colour.h"
#include "toolkit/Progress.h"
#include "toolkit/Window.h"

namespace tess::testing {
namespace {

using toolkit::PixelRect;
using toolkit::Window;

// The inner width is 615 - 89 = 526, and the division drops the fraction. At 0 and 100 percent the
// split falls exactly on the two edges.
TEST(ProgressSplit, IntegerShareOfTheInnerWidth) {
  EXPECT_EQ(toolkit::ProgressSplit(89, 615, 0), 89);
  EXPECT_EQ(toolkit::ProgressSplit(89, 615, 50), 89 + 263);
  EXPECT_EQ(toolkit::ProgressSplit(89, 615, 33), 89 + 173);  // 33 * 526 / 100 = 173.58
  EXPECT_EQ(toolkit::ProgressSplit(89, 615, 100), 615);
}

TEST_F(ToolkitTest, AttachNeedsAWindow) {
  EXPECT_EQ(toolkit::progress_Attach(nullptr, 1, 1, 7, 1, 1), 0);
  EXPECT_FALSE(toolkit::progress_Porcentaje(nullptr, 10));
  Window plain(*display, PixelRect{0, 0, 10, 10}, 0xF1);
  // The window exists but was not attached, so there is no record to update.
  EXPECT_FALSE(toolkit::progress_Porcentaje(&plain, 10));  // no record
  EXPECT_EQ(toolkit::progress_Record(&plain), nullptr);
}

TEST_F(ToolkitTest, RecordStartsAtZeroAndFollowsThePercent) {
  Window bar(*display, PixelRect{88, 502, 616, 522}, 0xF1);
  ASSERT_EQ(toolkit::progress_Attach(&bar, 1, 1, 7, 1, 1), 1);
  // The pointer is taken once and read again after each update, so the record must be changed in
  // place and not replaced.
  const toolkit::ProgressRecord* record = toolkit::progress_Record(&bar);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->percent, 0);
  EXPECT_STREQ(record->text, "0 %");
  bar.Show();
  EXPECT_TRUE(toolkit::progress_Porcentaje(&bar, 37));
  EXPECT_STREQ(record->text, "37 %");
  EXPECT_FALSE(toolkit::progress_Porcentaje(&bar, 37));
  EXPECT_TRUE(toolkit::progress_Porcentaje(&bar, 1000));
  EXPECT_STREQ(record->text, "100 %");
  // 1000 was cut to 100 above, and 101 is cut to the same value, so nothing changes.
  EXPECT_FALSE(toolkit::progress_Porcentaje(&bar, 101));
}

TEST_F(ToolkitTest, PercentageTextIsDrawnCentredInTheTextColour) {
  Window bar(*display, PixelRect{88, 502, 616, 522}, 0xF1);
  ASSERT_EQ(toolkit::progress_Attach(&bar, 1, 1, 7, 1, 1), 1);
  bar.Show();
  toolkit::progress_Porcentaje(&bar, 60);
  // Light grey glyph pixels lie within the text's box around the centre, none outside it.
  const uint16_t grey = toolkit::PaletteColour(toolkit::kLightGrey);
  // The centre is (352, 513). "60 %" is four glyphs of 8 by 14 pixels, which gives the box of 16
  // to each side and 7 up and down used below.
  const int centreX = (89 + 615) / 2;
  const int centreY = (503 + 521) / 2 + 1;
  int inside = 0;
  int outside = 0;
  for (int y = 503; y < 521; ++y) {
    for (int x = 89; x < 615; ++x) {
      if (fake->PixelAt(x, y) != grey) {
        continue;
      }
      // The upper bounds are exclusive, so the box is exactly 32 by 14 pixels.
      const bool near =
          x >= centreX - 16 && x < centreX + 16 && y >= centreY - 7 && y < centreY + 7;
      ++(near ? inside : outside);
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(ToolkitTest, VerticalBarFillsFromTheTop) {
  Window bar(*display, PixelRect{10, 10, 30, 110}, 0xF1);
  ASSERT_EQ(toolkit::progress_Attach(&bar, 0, 0, 7, 1, 1), 1);
  bar.Show();
  toolkit::progress_Porcentaje(&bar, 25);
  // 98 * 25 / 100 is 24, so the split is at 35: row 34 is the last blue one and row 35 the first
  // white one.
  const int split = toolkit::ProgressSplit(11, 109, 25);
  EXPECT_EQ(fake->PixelAt(20, split - 1), toolkit::PaletteColour(toolkit::kBlue));
  EXPECT_EQ(fake->PixelAt(20, split), toolkit::PaletteColour(toolkit::kWhite));
}

TEST_F(ToolkitTest, TerminalCellsShowTheBarAndItsText) {
  Window bar(*display, PixelRect{88, 502, 616, 522}, 0xF1);
  ASSERT_EQ(toolkit::progress_Attach(&bar, 1, 1, 7, 1, 1), 1);
  bar.Show();
  toolkit::progress_Porcentaje(&bar, 50);
  // 512 is the middle of the bar's height and falls in text row 36. Across, the bar runs from
  // column 88 / 8 = 11 to column 76, as 616 / 8 = 77 is already outside.
  const std::string row = fake->Row(512 / 14);
  EXPECT_EQ(static_cast<uint8_t>(row[11]), 0xDB);  // done: full block
  EXPECT_EQ(static_cast<uint8_t>(row[76]), 0xB0);  // rest: light shade
  const size_t text = row.find("50 %");
  ASSERT_NE(text, std::string::npos);
  // The text sits in the middle; its first half on the done part, light grey on blue, the rest
  // in the bar's colours.
  EXPECT_EQ(fake->CellAt(static_cast<int>(text), 512 / 14).attribute, 0x17);
  // The split at pixel 352 is the left edge of column 44. The centred text takes columns 42 to 45,
  // so its last character lies on the rest.
  EXPECT_EQ(fake->CellAt(static_cast<int>(text) + 3, 512 / 14).attribute, 0xF1);
  EXPECT_EQ(row[10], ' ');
  EXPECT_EQ(row[77], ' ');
}

}  // namespace
}  // namespace tess::testing

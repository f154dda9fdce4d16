/*
 * Checks the conversion of a pixel rectangle into whole 8 by 14 cells, with remainders dropped and
 * a minimum width.
 */
#include <gtest/gtest.h>

#include "ui/ScreenSize.h"

namespace tess {
namespace {

struct SizeCase {
  int left, top, right, bottom;
  int columns, rows;
};

class ScreenSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScreenSizeTest, WholeCellsNeverNarrowerThanTheChooser) {
  const SizeCase& c = GetParam();
  const ScreenCells cells = ScreenCellsFor(c.left, c.top, c.right, c.bottom);
  EXPECT_EQ(cells.columns, c.columns);
  EXPECT_EQ(cells.rows, c.rows);
  EXPECT_GE(cells.columns, kChooserColumns);
}

// In the first case 608 pixels give 76 columns, raised to 88, and 544 pixels give 38 rows. Empty
// and inverted rectangles both yield 88 by 30.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenSizeTest,
                         ::testing::Values(SizeCase{96, 16, 704, 560, 88, 38},  // the program's
                                           SizeCase{0, 0, 1024, 768, 128, 54},
                                           SizeCase{0, 0, 0, 0, 88, 30},  // the work area
                                           SizeCase{10, 10, 5, 5, 88, 30}));

}  // namespace
}  // namespace tess

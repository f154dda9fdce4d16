#include <gtest/gtest.h>

#include <vector>

#include "display/terminal/TerminalRender.h"

namespace tess::display {
namespace {

Frame CellsFrame(std::vector<Cell>& cells, int columns, int rows) {
  Frame frame;
  frame.columns = columns;
  frame.rows = rows;
  frame.cells = cells.data();
  return frame;
}

TEST(TerminalRender, AttributesMapToTheSixteenAnsiColours) {
  // Background high nibble, foreground low nibble, PC colour order.
  EXPECT_EQ(AttributeSgr(0xF0), "\x1b[0;30;107m");  // black on white
  EXPECT_EQ(AttributeSgr(0x4F), "\x1b[0;97;41m");   // white on red
  EXPECT_EQ(AttributeSgr(0xF1), "\x1b[0;34;107m");  // blue on white
  EXPECT_EQ(AttributeSgr(0x07), "\x1b[0;37;40m");   // light grey on black
  EXPECT_EQ(AttributeSgr(0x1E), "\x1b[0;93;44m");   // yellow on blue
  EXPECT_EQ(AttributeSgr(0x63), "\x1b[0;36;43m");   // cyan on brown
  EXPECT_EQ(AttributeSgr(0x88), "\x1b[0;90;100m");  // dark grey on dark grey
}

TEST(TerminalRender, FirstFrameInFullThenOnlyChangedCells) {
  std::vector<Cell> cells(3 * 2, Cell{' ', 0xF0});
  cells[0].character = 0xC9;  // ╔
  cells[1].character = 0x82;  // é
  TerminalRenderer renderer;
  EXPECT_EQ(renderer.Render(CellsFrame(cells, 3, 2)),
            "\x1b[1;1H\x1b[0;30;107m╔é \x1b[2;1H   \x1b[0m");
  EXPECT_EQ(renderer.Render(CellsFrame(cells, 3, 2)), "");

  cells[4] = Cell{'x', 0x4F};
  EXPECT_EQ(renderer.Render(CellsFrame(cells, 3, 2)), "\x1b[2;2H\x1b[0;97;41mx\x1b[0m");

  cells[3].character = 0;  // an empty cell shows a blank
  cells[5].character = 'y';
  EXPECT_EQ(renderer.Render(CellsFrame(cells, 3, 2)), "\x1b[2;1H\x1b[0;30;107m \x1b[2;3Hy\x1b[0m");

  renderer.Invalidate();
  EXPECT_EQ(renderer.Render(CellsFrame(cells, 3, 2)).substr(0, 6), "\x1b[1;1H");
}

TEST(TerminalRender, ControlCodesInTextAreShownNeverSentToTheTerminal) {
  // A file name in a message could hold ESC or a line feed; the terminal must not act on them.
  std::vector<Cell> cells = {{0x1B, 0x07}, {'\n', 0x07}, {'\r', 0x07}, {0x07, 0x07}};
  TerminalRenderer renderer;
  EXPECT_EQ(renderer.Render(CellsFrame(cells, 4, 1)), "\x1b[1;1H\x1b[0;37;40m←◙♪•\x1b[0m");
}

TEST(TerminalRender, AFrameOfAnotherSizeIsDrawnInFull) {
  std::vector<Cell> small(2, Cell{'a', 0x07});
  std::vector<Cell> wide(3, Cell{'a', 0x07});
  TerminalRenderer renderer;
  renderer.Render(CellsFrame(small, 2, 1));
  EXPECT_EQ(renderer.Render(CellsFrame(wide, 3, 1)), "\x1b[1;1H\x1b[0;37;40maaa\x1b[0m");
  EXPECT_EQ(renderer.Render(Frame{}), "");
}

}  // namespace
}  // namespace tess::display

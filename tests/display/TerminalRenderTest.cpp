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

TEST(TerminalRender, TrueColourIsWhatColortermAnnounces) {
  EXPECT_TRUE(OffersTrueColour("truecolor"));
  EXPECT_TRUE(OffersTrueColour("24bit"));
  for (const char* other : {"", "256", "yes", "truecolour", "TRUECOLOR"}) {
    EXPECT_FALSE(OffersTrueColour(other)) << other;
  }
  EXPECT_FALSE(OffersTrueColour(nullptr));
}

TEST(TerminalRender, OnlyBlankCellsOfOneColourStandForPixels) {
  EXPECT_TRUE(IsPixelCell({' ', 0x11}));
  EXPECT_TRUE(IsPixelCell({0, 0xFF}));
  EXPECT_FALSE(IsPixelCell({' ', 0xF0}));  // a blank of a window
  EXPECT_FALSE(IsPixelCell({'x', 0x44}));  // text, even if nobody could read it
  EXPECT_FALSE(IsPixelCell({0xDB, 0x11}));
}

// Pixel cells 1 pixel wide and 2 (or 4) high: the top half is the first row (or two).
struct HalfBlockCase {
  const char* name;
  bool trueColour;
  int height;  // pixels per cell
  std::vector<uint16_t> pixels;
  std::vector<Cell> cells;
  std::string expected;
};

class TerminalHalfBlocks : public ::testing::TestWithParam<HalfBlockCase> {};

TEST_P(TerminalHalfBlocks, DrawsPixelCellsFromTheirPixels) {
  HalfBlockCase c = GetParam();
  Frame frame = CellsFrame(c.cells, static_cast<int>(c.cells.size()), 1);
  frame.width = frame.columns;
  frame.height = c.height;
  frame.pixels = c.pixels.data();
  TerminalRenderer renderer(c.trueColour);
  EXPECT_EQ(renderer.Render(frame), c.expected);
}

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kGreen = 0x07E0;

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalHalfBlocks,
    ::testing::Values(
        HalfBlockCase{"RedOverBlue",
                      true,
                      2,
                      {kRed, kBlue},
                      {{' ', 0x44}},
                      "\x1b[1;1H\x1b[0;38;2;255;0;0;48;2;0;0;255m▀\x1b[0m"},
        // Pixels of row y, column x at y * width + x: two cells side by side share one SGR.
        HalfBlockCase{"NeighboursOfOneColourShareTheirSgr",
                      true,
                      2,
                      {kGreen, kGreen, kGreen, kGreen},
                      {{' ', 0x22}, {' ', 0x22}},
                      "\x1b[1;1H\x1b[0;38;2;0;255;0;48;2;0;255;0m▀▀\x1b[0m"},
        // The mean of each half: white and black make 127 of 255.
        HalfBlockCase{"EachHalfIsTheMeanOfItsPixels",
                      true,
                      4,
                      {kWhite, kBlack, kRed, kRed},
                      {{' ', 0x77}},
                      "\x1b[1;1H\x1b[0;38;2;127;127;127;48;2;255;0;0m▀\x1b[0m"},
        HalfBlockCase{"TextNextToPixelsKeepsItsColours",
                      true,
                      2,
                      {kRed, kRed, kBlue, kBlue},
                      {{' ', 0x44}, {'A', 0x4F}},
                      "\x1b[1;1H\x1b[0;38;2;255;0;0;48;2;0;0;255m▀\x1b[0;97;41mA\x1b[0m"},
        HalfBlockCase{"SixteenColoursWithoutTrueColour",
                      false,
                      2,
                      {kRed, kBlue},
                      {{' ', 0x44}},
                      "\x1b[1;1H\x1b[0;31;41m \x1b[0m"},
        HalfBlockCase{"CellsOneRowHighHaveNoHalves",
                      true,
                      1,
                      {kRed},
                      {{' ', 0x44}},
                      "\x1b[1;1H\x1b[0;31;41m \x1b[0m"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalRender, NewPixelsUnderTheSameCellAreDrawnAgain) {
  std::vector<Cell> cells = {{' ', 0x44}, {'A', 0x4F}};
  std::vector<uint16_t> pixels = {kRed, kRed, kBlue, kBlue};
  Frame frame = CellsFrame(cells, 2, 1);
  frame.width = 2;
  frame.height = 2;
  frame.pixels = pixels.data();
  TerminalRenderer renderer(true);
  renderer.Render(frame);
  EXPECT_EQ(renderer.Render(frame), "");
  pixels[2] = kRed;  // the bottom half of the first cell
  EXPECT_EQ(renderer.Render(frame), "\x1b[1;1H\x1b[0;38;2;255;0;0;48;2;255;0;0m▀\x1b[0m");
}

}  // namespace
}  // namespace tess::display

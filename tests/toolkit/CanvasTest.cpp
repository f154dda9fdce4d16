/*
 * Checks the colour helpers and then the canvas that draws with them. A canvas keeps two views of
 * one picture, character cells and 565 pixels, and the tests compare both after each kind of
 * drawing. Expected pixels come from the font table and the palette, so a wrong bit order or cell
 * offset shows up.
 */
#include <gtest/gtest.h>

#include "toolkit/Canvas.h"
#include "toolkit/Colour.h"
#include "toolkit/FontData.h"

namespace tess::toolkit {
namespace {

TEST(Colour, AttributeNibbles) {
  EXPECT_EQ(Background(0xF1), 15);
  EXPECT_EQ(Foreground(0xF1), 1);
  EXPECT_EQ(MakeAttribute(4, 15), 0x4F);
  EXPECT_EQ(MakeAttribute(0x14, 0x1F), 0x4F);  // only the low nibble of each counts
}

struct PaletteCase {
  int index;
  uint8_t red, green, blue;
};

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

// The VGA text palette, as published.
TEST_P(PaletteTest, MatchesTheVgaTextPalette) {
  const PaletteCase& c = GetParam();
  EXPECT_EQ(PaletteColour(c.index), Rgb565(c.red, c.green, c.blue));
  // The way back must give the same index, so rounding to 565 may not make one of these colours
  // look nearer to another entry.
  EXPECT_EQ(NearestPaletteIndex(PaletteColour(c.index)), c.index);
}

INSTANTIATE_TEST_SUITE_P(Colours, PaletteTest,
                         ::testing::Values(PaletteCase{0, 0, 0, 0}, PaletteCase{1, 0, 0, 170},
                                           PaletteCase{4, 170, 0, 0}, PaletteCase{6, 170, 85, 0},
                                           PaletteCase{7, 170, 170, 170},
                                           PaletteCase{8, 85, 85, 85},
                                           PaletteCase{14, 255, 255, 85},
                                           PaletteCase{15, 255, 255, 255}));

TEST(Colour, NearestOfAnInBetweenColour) {
  EXPECT_EQ(NearestPaletteIndex(Rgb565(200, 10, 10)), kRed);
  EXPECT_EQ(NearestPaletteIndex(Rgb565(250, 250, 240)), kWhite);
  // 20 in each channel is nearer to black's 0 than to dark grey's 85.
  EXPECT_EQ(NearestPaletteIndex(Rgb565(20, 20, 20)), kBlack);
}

TEST(Canvas, CharacterLandsInItsCellAndItsPixels) {
  Canvas canvas(4, 2);
  canvas.Clear(0xF0);
  canvas.PutChar(1, 1, 0xA4, 0x4F);  // n with tilde, white on red
  EXPECT_EQ(canvas.CellAt(1, 1).character, 0xA4);
  EXPECT_EQ(canvas.CellAt(1, 1).attribute, 0x4F);
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel, so the mask moves right as x grows.
      const bool ink = (kFontGlyphs[0xA4][y] & (0x80 >> x)) != 0;
      // Cell (1, 1) starts at pixel (8, 14), one cell of 8 by 14 in from the corner.
      EXPECT_EQ(canvas.Pixel(8 + x, 14 + y), PaletteColour(ink ? kWhite : kRed));
    }
  }
  // Neighbours keep the cleared colours.
  EXPECT_EQ(canvas.Pixel(7, 14), PaletteColour(kWhite));
  EXPECT_EQ(canvas.CellAt(0, 1).attribute, 0xF0);
}

TEST(Canvas, DrawingOutsideTheImageIsIgnored) {
  Canvas canvas(2, 1);
  canvas.Clear(0x00);
  canvas.PutText(1, 0, "abc", 0x0F);  // "b" and "c" fall off the right
  canvas.PutChar(-1, 0, 'x', 0x0F);
  canvas.PutChar(0, 5, 'x', 0x0F);
  canvas.FillPixels({-10, -10, 100, 100}, PaletteColour(kBlue));
  // Two columns of 8 pixels end at x = 15, so 16 is the first one outside.
  canvas.SetPixel(16, 0, 1);
  canvas.DrawGlyphs(-4, -4, "xyz", 1);
  EXPECT_EQ(canvas.CellAt(1, 0).character, 'a');
  EXPECT_EQ(canvas.CellAt(0, 0).character, ' ');
  // The glyphs started at y = -4 end at row 9, so this pixel still shows the clipped fill. The
  // fill changed pixels only: the cell above still holds its 'a'.
  EXPECT_EQ(canvas.Pixel(15, 13), PaletteColour(kBlue));
  const display::Frame frame = canvas.Frame();
  EXPECT_EQ(frame.width, 16);
  EXPECT_EQ(frame.height, 14);
  EXPECT_EQ(frame.columns, 2);
  EXPECT_EQ(frame.rows, 1);
}

}  // namespace
}  // namespace tess::toolkit

/*
 * Checks how 16-bit 5-6-5 pixels are turned into the layout of the target surface, and which
 * palette entries the program may use. The surface's bit depth and channel masks choose a format,
 * and that format tells the converter how many bytes to write for each pixel and in which order.
 * The grey format ties the two halves together: its output is a palette index, so it must fall
 * within the range that the palette functions reserve for the program.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/ddraw/Palette.h"
#include "display/ddraw/PixelConversion.h"

namespace tess::display {
namespace {

TEST(PixelConversion, FormatFromTheSurfaceMasks) {
  struct Case {
    int bits;
    uint32_t red, green, blue;
    std::optional<SurfaceFormat> format;
  };
  // The depth alone doesn't decide: both 16-bit layouts differ only in their masks, and a 32-bit
  // surface with red in the low byte has no format. The 8-bit surface is accepted with all masks
  // zero.
  const Case cases[] = {
      {16, 0xF800, 0x07E0, 0x001F, SurfaceFormat::Rgb565},
      {16, 0x7C00, 0x03E0, 0x001F, SurfaceFormat::Rgb555},
      {24, 0xFF0000, 0xFF00, 0xFF, SurfaceFormat::Bgr24},
      {32, 0xFF0000, 0xFF00, 0xFF, SurfaceFormat::Xrgb32},
      {32, 0xFF, 0xFF00, 0xFF0000, std::nullopt},  // red and blue swapped: not drawn
      {8, 0, 0, 0, SurfaceFormat::Grey8},
      {4, 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SurfaceFormatFor(c.bits, c.red, c.green, c.blue), c.format) << c.bits;
  }
}

// The widening of the Linux screenshots: the top bits repeated into the low ones.
TEST(PixelConversion, WidensEachChannelAsTheScreenshots) {
  struct Case {
    uint16_t pixel;
    uint8_t r, g, b;
  };
  // For 0x8410 the channels are 16, 32 and 16. Five bits widen as 16 * 8 + 16 / 4 = 132 and six
  // bits as 32 * 4 + 32 / 16 = 130, so equal greys can differ slightly in green.
  const Case cases[] = {
      {0x0000, 0, 0, 0},   {0xFFFF, 255, 255, 255}, {0xF800, 255, 0, 0}, {0x07E0, 0, 255, 0},
      {0x001F, 0, 0, 255}, {0x8410, 132, 130, 132}, {0x0821, 8, 4, 8},   {0x7BEF, 123, 125, 123},
  };
  for (const Case& c : cases) {
    // Filled with ones so that the zero expected in the fourth byte proves it was written.
    uint8_t bgrx[4] = {1, 1, 1, 1};
    ConvertPixels(&c.pixel, 1, SurfaceFormat::Xrgb32, bgrx);
    EXPECT_EQ(bgrx[0], c.b) << std::hex << c.pixel;
    EXPECT_EQ(bgrx[1], c.g) << std::hex << c.pixel;
    EXPECT_EQ(bgrx[2], c.r) << std::hex << c.pixel;
    EXPECT_EQ(bgrx[3], 0);
    // The fourth byte is a guard: it must keep its 7, since a three-byte format that wrote four
    // would run past the end of a row.
    uint8_t bgr[4] = {7, 7, 7, 7};
    ConvertPixels(&c.pixel, 1, SurfaceFormat::Bgr24, bgr);
    EXPECT_EQ(bgr[0], c.b);
    EXPECT_EQ(bgr[1], c.g);
    EXPECT_EQ(bgr[2], c.r);
    EXPECT_EQ(bgr[3], 7) << "writes three bytes a pixel";
  }
}

TEST(PixelConversion, SixteenBitLayouts) {
  // 0x0020 is green with only its lowest bit set, so it turns black in 5-5-5. In 0x8410 the green
  // value 32 halves to 16, which gives 0x4210.
  const std::vector<uint16_t> pixels = {0xFFFF, 0xF800, 0x07E0, 0x0020, 0x001F, 0x8410};
  // 5-5-5: red and green shifted down a bit, green's lowest bit dropped.
  const std::vector<uint16_t> rgb555 = {0x7FFF, 0x7C00, 0x03E0, 0x0000, 0x001F, 0x4210};
  std::vector<uint16_t> out(pixels.size());
  ConvertPixels(pixels.data(), static_cast<int>(pixels.size()), SurfaceFormat::Rgb555,
                reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out, rgb555);
  ConvertPixels(pixels.data(), static_cast<int>(pixels.size()), SurfaceFormat::Rgb565,
                reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out, pixels);
}

TEST(PixelConversion, EightBitsMapToTheGreyEntries) {
  struct Case {
    uint16_t pixel;
    uint8_t entry;
  };
  // Grey levels serve directly as palette indexes, limited to 10 to 245. Pure red comes to 76.245
  // and pure blue to 29.07, both rounded down.
  const Case cases[] = {
      {0x0000, 10},   // black clamps to the first grey entry
      {0xFFFF, 245},  // white to the last
      {0x8410, 131},  // (132 * 299 + 130 * 587 + 132 * 114) / 1000, rounded
      {0xF800, 76},   // pure red: 255 * 0.299
      {0x001F, 29},   // pure blue: 255 * 0.114
  };
  for (const Case& c : cases) {
    uint8_t entry = 0;
    ConvertPixels(&c.pixel, 1, SurfaceFormat::Grey8, &entry);
    EXPECT_EQ(entry, c.entry) << std::hex << c.pixel;
    EXPECT_TRUE(IsProgramPaletteEntry(entry));
  }
}

TEST(Palette, ProgramEntriesAndClampedChanges) {
  for (auto [index, program] : {std::pair{9, false}, {10, true}, {245, true}, {246, false}}) {
    EXPECT_EQ(IsProgramPaletteEntry(index), program) << index;
  }
  struct Case {
    int first, count;
    PresentationMode mode;
    PaletteRange range;
  };
  // A windowed change is cut to entries 10 to 245: 5 to 14 leaves 10 to 14, five entries, and 240
  // to 255 leaves 240 to 245, six. With no overlap the count is 0, not negative. The other modes
  // pass the request through.
  const Case cases[] = {
      {0, 256, PresentationMode::Windowed, {10, 236}},
      {0, 256, PresentationMode::FullScreen, {0, 256}},
      {5, 10, PresentationMode::Windowed, {10, 5}},
      {240, 16, PresentationMode::Windowed, {240, 6}},
      {0, 5, PresentationMode::Windowed, {10, 0}},
      {250, 6, PresentationMode::SystemMemory, {250, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteChangeRange(c.first, c.count, c.mode), c.range) << c.first << " " << c.count;
  }
}

}  // namespace
}  // namespace tess::display

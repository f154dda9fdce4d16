/*
 * Converts between the 16 palette indexes and 5-6-5 colours. PaletteColour packs a table entry;
 * NearestPaletteIndex widens a packed colour back to 8 bits a channel and searches the table for
 * it.
 */
#include "toolkit/Colour.h"

#include <array>
#include <cstddef>

namespace tess::toolkit {

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

// The VGA text-mode palette.
constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

Rgb Expand(uint16_t colour) {
  const int red = (colour >> 11) & 0x1F;
  const int green = (colour >> 5) & 0x3F;
  const int blue = colour & 0x1F;
  // The top bits are repeated in the low ones so that full scale stays full: red 31 gives 248 | 7
  // = 255, where a plain shift would stop at 248.
  return {static_cast<uint8_t>((red << 3) | (red >> 2)),
          static_cast<uint8_t>((green << 2) | (green >> 4)),
          static_cast<uint8_t>((blue << 3) | (blue >> 2))};
}

}  // namespace

uint16_t PaletteColour(int index) {
  // The mask keeps any index inside the table: 16 reads entry 0 and -1 reads entry 15.
  const Rgb& rgb = kPalette[static_cast<size_t>(index) & 0x0F];
  return Rgb565(rgb.red, rgb.green, rgb.blue);
}

int NearestPaletteIndex(uint16_t colour) {
  const Rgb wanted = Expand(colour);
  int best = 0;
  long bestDistance = -1;
  for (int index = 0; index < 16; ++index) {
    const Rgb& candidate = kPalette[static_cast<size_t>(index)];
    const long dr = candidate.red - wanted.red;
    const long dg = candidate.green - wanted.green;
    const long db = candidate.blue - wanted.blue;
    const long distance = dr * dr + dg * dg + db * db;
    // A negative best distance means nothing has been compared yet. The strict comparison lets the
    // lower index win a tie.
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace tess::toolkit

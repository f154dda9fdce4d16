// Colour attributes and the 16-colour palette. An attribute byte carries the background in its
// high nibble and the foreground in its low nibble, as on the PC text screen; the off-screen
// image is RGB 5-6-5.
#pragma once

#include <cstdint>

namespace tess::toolkit {

using Attribute = uint8_t;

enum PaletteIndex : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr int Background(Attribute attribute) {
  return attribute >> 4;
}
constexpr int Foreground(Attribute attribute) {
  return attribute & 0x0F;
}
constexpr Attribute MakeAttribute(int background, int foreground) {
  return static_cast<Attribute>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

constexpr uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// The RGB 5-6-5 colour of a palette index (0-15; other values wrap).
uint16_t PaletteColour(int index);
// The palette index closest to an RGB 5-6-5 colour; the terminal shows pixel areas with it.
int NearestPaletteIndex(uint16_t colour);

}  // namespace tess::toolkit

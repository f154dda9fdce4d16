// The toolkit's image is RGB 5-6-5; the Windows window shows it on a surface of the desktop's
// format. These convert rows of it, the same way as the Linux screenshots widen 5-6-5 to 8 bits a
// channel, so a picture of the window compares with the program's own picture of the screen.
#pragma once

#include <cstdint>
#include <optional>

namespace tess::display {

enum class SurfaceFormat {
  Rgb565,  // 16 bits, green mask 0x07E0: a copy
  Rgb555,  // 16 bits, any other green mask
  Bgr24,   // 24 bits: blue, green, red bytes
  Xrgb32,  // 32 bits: blue, green, red, unused bytes
  Grey8,   // 8 bits through the port's grey palette
};

// The surface format for a pixel format as DirectDraw reports it (bits per pixel and the red,
// green and blue masks); none for a layout the port does not draw (24/32 bits in another
// channel order, 4 bits, ...).
std::optional<SurfaceFormat> SurfaceFormatFor(int bitsPerPixel, uint32_t redMask,
                                              uint32_t greenMask, uint32_t blueMask);
int BytesPerPixel(SurfaceFormat format);

// The 8-bit channels of a 5-6-5 pixel: each channel's bits repeated into the low ones, so that
// black stays 0 and white becomes 255.
struct Rgb888 {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
Rgb888 WidenRgb565(uint16_t pixel);

// The palette's grey entries, 10 to 245, are the levels equal to their index; the entries
// outside them belong to the system.
constexpr int kFirstGreyEntry = 10;
constexpr int kLastGreyEntry = 245;
// The grey entry for a pixel: its luminance (ITU-R BT.601 weights on the widened channels),
// clamped to the grey entries.
uint8_t GreyEntryFor(uint16_t pixel);

// Converts `count` pixels to `out`, which holds count * BytesPerPixel(format) bytes.
void ConvertPixels(const uint16_t* pixels, int count, SurfaceFormat format, uint8_t* out);

}  // namespace tess::display

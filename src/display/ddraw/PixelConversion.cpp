/*
 * Picks the surface layout from what DirectDraw reports and writes 5-6-5 pixels in it. The 24-bit,
 * 32-bit and grey layouts first widen each pixel with WidenRgb565, while the two 16-bit layouts
 * work on the bits directly.
 */
#include "display/ddraw/PixelConversion.h"

#include <algorithm>
#include <cstring>

namespace tess::display {

std::optional<SurfaceFormat> SurfaceFormatFor(int bitsPerPixel, uint32_t redMask,
                                              uint32_t greenMask, uint32_t blueMask) {
  switch (bitsPerPixel) {
    case 8:
      return SurfaceFormat::Grey8;
    case 16:
      return greenMask == 0x07E0 ? SurfaceFormat::Rgb565 : SurfaceFormat::Rgb555;
    case 24:
    case 32:
      // The masks must match exactly because ConvertPixels writes blue at the lowest address, then
      // green, then red.
      if (redMask == 0xFF0000 && greenMask == 0x00FF00 && blueMask == 0x0000FF) {
        return bitsPerPixel == 24 ? SurfaceFormat::Bgr24 : SurfaceFormat::Xrgb32;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

int BytesPerPixel(SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::Grey8:
      return 1;
    case SurfaceFormat::Bgr24:
      return 3;
    case SurfaceFormat::Xrgb32:
      return 4;
    case SurfaceFormat::Rgb565:
    case SurfaceFormat::Rgb555:
    default:
      return 2;
  }
}

Rgb888 WidenRgb565(uint16_t pixel) {
  const unsigned r = (pixel >> 11) & 0x1F;
  const unsigned g = (pixel >> 5) & 0x3F;
  const unsigned b = pixel & 0x1F;
  // The top bits fill the gap the shift leaves: red 16 gives 128 | 4 = 132, and 31 gives 248 | 7 =
  // 255.
  return Rgb888{static_cast<uint8_t>((r << 3) | (r >> 2)),
                static_cast<uint8_t>((g << 2) | (g >> 4)),
                static_cast<uint8_t>((b << 3) | (b >> 2))};
}

uint8_t GreyEntryFor(uint16_t pixel) {
  const Rgb888 c = WidenRgb565(pixel);
  // The weights add up to 1000 and the 500 rounds to nearest. White gives level 255, which the
  // clamp brings down to 245; black gives 0 and becomes 10.
  const unsigned level = (299u * c.red + 587u * c.green + 114u * c.blue + 500u) / 1000u;
  return static_cast<uint8_t>(std::clamp<unsigned>(level, kFirstGreyEntry, kLastGreyEntry));
}

void ConvertPixels(const uint16_t* pixels, int count, SurfaceFormat format, uint8_t* out) {
  switch (format) {
    case SurfaceFormat::Rgb565:
      std::memcpy(out, pixels, static_cast<size_t>(count) * 2);
      return;
    case SurfaceFormat::Rgb555:
      for (int i = 0; i < count; ++i) {
        // Red and green move down one bit; green loses its lowest.
        const uint16_t p = pixels[i];
        // The mask clears the green bit that slides into blue's top place: 0x07E0 shifts to 0x03F0
        // and is cut to 0x03E0, full green in 5-5-5.
        const uint16_t converted = static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x1F));
        out[i * 2] = static_cast<uint8_t>(converted & 0xFF);
        out[i * 2 + 1] = static_cast<uint8_t>(converted >> 8);
      }
      return;
    case SurfaceFormat::Bgr24:
    case SurfaceFormat::Xrgb32: {
      const int step = BytesPerPixel(format);
      for (int i = 0; i < count; ++i) {
        const Rgb888 c = WidenRgb565(pixels[i]);
        uint8_t* at = out + static_cast<size_t>(i) * step;
        at[0] = c.blue;
        at[1] = c.green;
        at[2] = c.red;
        if (step == 4) {
          at[3] = 0;
        }
      }
      return;
    }
    case SurfaceFormat::Grey8:
      for (int i = 0; i < count; ++i) {
        out[i] = GreyEntryFor(pixels[i]);
      }
      return;
  }
}

}  // namespace tess::display

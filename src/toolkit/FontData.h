// The glyphs of the screen font: 256 code page 437 characters of 8x14 pixels, one byte per
// row, bit 7 the leftmost pixel. Generated at build time by font/make_font.py.
#pragma once

#include <cstdint>

namespace tess::toolkit {

extern const uint8_t kFontGlyphs[256][14];

}  // namespace tess::toolkit

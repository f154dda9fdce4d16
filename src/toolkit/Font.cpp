/*
 * Looks glyphs up in the compiled-in table. The pointer Glyph returns refers to that table, so it
 * outlives any Font, and an 8-bit character cannot index past its 256 entries.
 */
#include "toolkit/Font.h"

#include "toolkit/FontData.h"

namespace tess::toolkit {

const uint8_t* Font::Glyph(uint8_t character) const {
  return kFontGlyphs[character];
}

bool Font::IsBlank(uint8_t character) const {
  const uint8_t* glyph = Glyph(character);
  for (int row = 0; row < kCellHeight; ++row) {
    if (glyph[row] != 0) {
      return false;
    }
  }
  return true;
}

std::unique_ptr<Font> OpenFont(int cellWidth, int cellHeight) {
  if (cellWidth != kCellWidth || cellHeight != kCellHeight) {
    return nullptr;
  }
  return std::make_unique<Font>();
}

}  // namespace tess::toolkit

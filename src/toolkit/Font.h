// The screen font: 8x14-pixel cells covering all of code page 437, compiled into the program,
// so that the screen looks the same on every host and needs no font file.
#pragma once

#include <cstdint>
#include <memory>

namespace tess::toolkit {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

class Font {
 public:
  Font() = default;
  // 14 bytes, top row first, bit 7 the leftmost pixel.
  const uint8_t* Glyph(uint8_t character) const;
  bool IsBlank(uint8_t character) const;
  // The toolkit's spacing value is kept for callers that set it; cells stay 8 pixels wide.
  void SetSpacing(int spacing) { spacing_ = spacing; }
  int Spacing() const { return spacing_; }

 private:
  int spacing_ = 0;
};

// disp_OpenFont: a font of the requested cell size; null for any size but 8x14, the only one
// compiled in.
std::unique_ptr<Font> OpenFont(int cellWidth, int cellHeight);

}  // namespace tess::toolkit

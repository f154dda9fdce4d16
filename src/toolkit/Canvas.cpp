/*
 * Keeps one screen in two layers, a vector of 5-6-5 pixels and a vector of text cells, both stored
 * row by row. Clear and the text calls PutChar and PutText write both layers; FillPixels, SetPixel
 * and DrawGlyphs touch pixels only, and SetCell cells only, so code that draws with those must
 * update the other layer itself. Positions outside the screen are dropped or clipped. Frame lends
 * both layers to a backend.
 */
#include "toolkit/Canvas.h"

#include <algorithm>

namespace tess::toolkit {

// At least one cell each way, so neither layer is empty. The pixel count uses Width() and
// Height(), which read columns_ and rows_, so those two must stay declared before the vectors. 80
// by 25 cells make 640 by 350 pixels.
Canvas::Canvas(int columns, int rows)
    : columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      pixels_(static_cast<size_t>(Width()) * Height()),
      cells_(static_cast<size_t>(columns_) * rows_) {}

void Canvas::Clear(Attribute attribute) {
  std::fill(pixels_.begin(), pixels_.end(), PaletteColour(Background(attribute)));
  std::fill(cells_.begin(), cells_.end(), display::Cell{' ', attribute});
}

uint16_t Canvas::Pixel(int x, int y) const {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) {
    return 0;
  }
  return pixels_[static_cast<size_t>(y) * Width() + x];
}

void Canvas::SetPixel(int x, int y, uint16_t colour) {
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) {
    return;
  }
  pixels_[static_cast<size_t>(y) * Width() + x] = colour;
}

void Canvas::FillPixels(const PixelRect& rect, uint16_t colour) {
  const int left = std::max(rect.left, 0);
  const int right = std::min(rect.right, Width());
  const int top = std::max(rect.top, 0);
  const int bottom = std::min(rect.bottom, Height());
  for (int y = top; y < bottom; ++y) {
    uint16_t* row = pixels_.data() + static_cast<size_t>(y) * Width();
    // A rectangle with right at or left of its left edge gives an empty range instead of a
    // backwards one.
    std::fill(row + left, row + std::max(right, left), colour);
  }
}

display::Cell Canvas::CellAt(int column, int row) const {
  if (!HasCell(column, row)) {
    return {};
  }
  return cells_[static_cast<size_t>(row) * columns_ + column];
}

void Canvas::SetCell(int column, int row, display::Cell cell) {
  if (HasCell(column, row)) {
    cells_[static_cast<size_t>(row) * columns_ + column] = cell;
  }
}

void Canvas::PutChar(int column, int row, uint8_t character, Attribute attribute) {
  // The loops below write pixels without a bounds test; a cell on the screen is what keeps them
  // inside the vector.
  if (!HasCell(column, row)) {
    return;
  }
  SetCell(column, row, {character, attribute});
  const uint16_t foreground = PaletteColour(Foreground(attribute));
  const uint16_t background = PaletteColour(Background(attribute));
  const uint8_t* glyph = font_.Glyph(character);
  const int x0 = column * kCellWidth;
  const int y0 = row * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    uint16_t* out = pixels_.data() + static_cast<size_t>(y0 + y) * Width() + x0;
    for (int x = 0; x < kCellWidth; ++x) {
      // 0x80 >> x walks the glyph byte from its leftmost pixel, bit 7, to bit 0.
      out[x] = (glyph[y] & (0x80 >> x)) != 0 ? foreground : background;
    }
  }
}

void Canvas::PutText(int column, int row, std::string_view text, Attribute attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Text does not wrap: characters past either edge are dropped one by one by PutChar.
    PutChar(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
  }
}

void Canvas::DrawGlyphs(int x, int y, std::string_view text, uint16_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = font_.Glyph(static_cast<uint8_t>(text[i]));
    const int left = x + static_cast<int>(i) * kCellWidth;
    for (int row = 0; row < kCellHeight; ++row) {
      for (int bit = 0; bit < kCellWidth; ++bit) {
        if ((glyph[row] & (0x80 >> bit)) != 0) {
          // SetPixel clips each dot, so text may hang over any edge of the image.
          SetPixel(left + bit, y + row, colour);
        }
      }
    }
  }
}

// The frame points into this canvas's own vectors, so it must not be used after the canvas is
// gone, and later drawing shows through it.
display::Frame Canvas::Frame() const {
  display::Frame frame;
  frame.width = Width();
  frame.height = Height();
  frame.pixels = pixels_.data();
  frame.columns = columns_;
  frame.rows = rows_;
  frame.cells = cells_.data();
  return frame;
}

}  // namespace tess::toolkit

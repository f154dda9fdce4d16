// The off-screen image the toolkit draws into: 16-bit pixels plus a layer of text cells. Text
// drawn through the canvas lands in both, so the window backend shows the pixels and the
// terminal backend the cells of the same screen; pixel areas (the logo, the progress bar) also
// write the cells under them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "display/Backend.h"
#include "toolkit/Colour.h"
#include "toolkit/Font.h"
#include "toolkit/Geometry.h"

namespace tess::toolkit {

class Canvas {
 public:
  Canvas(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int Width() const { return columns_ * kCellWidth; }
  int Height() const { return rows_ * kCellHeight; }

  // Blank cells in the attribute and pixels in its background colour.
  void Clear(Attribute attribute);

  uint16_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint16_t colour);  // outside the image: ignored
  void FillPixels(const PixelRect& rect, uint16_t colour);

  display::Cell CellAt(int column, int row) const;
  void SetCell(int column, int row, display::Cell cell);  // the cell only, not its pixels
  // A character in its cell: the cell and its 8x14 pixels.
  void PutChar(int column, int row, uint8_t character, Attribute attribute);
  void PutText(int column, int row, std::string_view text, Attribute attribute);
  // Glyph pixels only, at any pixel position, background left as it is.
  void DrawGlyphs(int x, int y, std::string_view text, uint16_t colour);

  display::Frame Frame() const;

 private:
  bool HasCell(int column, int row) const {
    return column >= 0 && column < columns_ && row >= 0 && row < rows_;
  }

  int columns_;
  int rows_;
  Font font_;
  std::vector<uint16_t> pixels_;
  std::vector<display::Cell> cells_;
};

}  // namespace tess::toolkit

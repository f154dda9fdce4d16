/*
 * Copies an image to the top left of the window's box, then derives the terminal cells from the
 * pixels just drawn. The order matters, because PaintCells reads the canvas back rather than the
 * image. Without an image the box is simply filled.
 */
#include "toolkit/PixelMapWindow.h"

#include <algorithm>

namespace tess::toolkit {

void PixelMapWindow::Paint(Canvas& canvas) const {
  if (image_ == nullptr) {
    FillBox(canvas);
    return;
  }
  const PixelRect& box = Box();
  const int width = std::min(box.Width(), image_->Width());
  const int height = std::min(box.Height(), image_->Height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      canvas.SetPixel(box.left + x, box.top + y, image_->At(x, y));
    }
  }
  PaintCells(canvas);
}

// Needs a non-null image, which Paint has checked.
void PixelMapWindow::PaintCells(Canvas& canvas) const {
  const PixelRect& box = Box();
  const int right = box.left + std::min(box.Width(), image_->Width());
  const int bottom = box.top + std::min(box.Height(), image_->Height());
  for (int row = std::max(box.top, 0) / kCellHeight; row * kCellHeight < bottom; ++row) {
    for (int column = std::max(box.left, 0) / kCellWidth; column * kCellWidth < right; ++column) {
      long red = 0;
      long green = 0;
      long blue = 0;
      long count = 0;
      for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
        for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
          // Only pixels of the image count, so a cell it covers in part is not tinted by what lies
          // around it.
          if (x < box.left || x >= right || y < box.top || y >= bottom) {
            continue;
          }
          const uint16_t pixel = canvas.Pixel(x, y);
          red += (pixel >> 11) & 0x1F;
          green += (pixel >> 5) & 0x3F;
          blue += pixel & 0x1F;
          ++count;
        }
      }
      if (count == 0) {
        continue;
      }
      // Each channel is averaged by itself, as averaging packed values would mix them: half red 31
      // and half red 0 give 15.
      const auto average =
          static_cast<uint16_t>(((red / count) << 11) | ((green / count) << 5) | (blue / count));
      // One colour for both halves marks the cell as pixels: a 24-bit terminal draws it from them.
      const int index = NearestPaletteIndex(average);
      canvas.SetCell(column, row, {' ', MakeAttribute(index, index)});
    }
  }
}

}  // namespace tess::toolkit

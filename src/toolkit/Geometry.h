// Rectangles in pixels of the screen image; right and bottom are one past the last pixel.
#pragma once

namespace tess::toolkit {

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

}  // namespace tess::toolkit

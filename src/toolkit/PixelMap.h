// An image in the display's pixel format (RGB 5-6-5), as the logo window shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess::toolkit {

class PixelMap {
 public:
  PixelMap(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint16_t At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, uint16_t colour) { pixels_[Index(x, y)] = colour; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_;
  int height_;
  std::vector<uint16_t> pixels_;
};

}  // namespace tess::toolkit

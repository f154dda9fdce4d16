// A synthetic screen for the backend tests: known text cells and a known image, so that what a
// real terminal or window shows can be checked from outside.
#pragma once

#include <string>
#include <vector>

#include "display/Backend.h"

namespace tess::display::demo {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// The image: the left half pure red, the right half pure blue (RGB 5-6-5).
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;
// Row 0 in black on white, row 2 in white on red.
constexpr const char* kTitleText = "Hello \xC9\xCD\xBB \x82";  // Hello ╔═╗ é
constexpr const char* kTitleUtf8 = "Hello ╔═╗ é";
constexpr const char* kSelectedText = "Selected row";
// A row of cells that stand for the pixels under them (red on red).
constexpr int kPixelRow = 6;
// The bottom row, the first a smaller terminal loses.
constexpr const char* kLastRowText = "Last row";

class DemoScreen {
 public:
  DemoScreen(int columns, int rows);
  // Writes `text` (code page 437) into a row, from column 0, in the attribute.
  void PutText(int row, const std::string& text, uint8_t attribute);
  Frame GetFrame() const;
  int Width() const { return columns_ * kCellWidth; }
  int Height() const { return rows_ * kCellHeight; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  std::vector<uint16_t> pixels_;
};

// One line for the event log the tests read: "key 0x1c0d" or "mouse 84 35 1".
std::string DescribeEvent(const Event& event);

}  // namespace tess::display::demo

/*
 * Builds a fixed screen of text cells over a two-colour image and lends it out as a Frame that
 * points into its own vectors. The pixels are set once at construction and PutText changes only
 * cells, so a Frame must not outlive its DemoScreen.
 */
#include "demo/DemoFrame.h"

#include <cstdio>

namespace tess::display::demo {

DemoScreen::DemoScreen(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(columns) * static_cast<size_t>(rows), Cell{' ', 0x07}),
      pixels_(static_cast<size_t>(Width()) * static_cast<size_t>(Height())) {
  for (int y = 0; y < Height(); ++y) {
    for (int x = 0; x < Width(); ++x) {
      // With 40 columns and 10 rows the image is 320 by 140, so each colour fills 160 * 140 =
      // 22400 pixels.
      pixels_[static_cast<size_t>(y) * Width() + x] = x < Width() / 2 ? kRed565 : kBlue565;
    }
  }
  PutText(0, kTitleText, 0xF0);
  PutText(2, kSelectedText, 0x4F);
  PutText(rows - 1, kLastRowText, 0x07);
  // A row of pixel cells, as a logo writes them: blank, red on red over red and blue pixels.
  if (kPixelRow < rows - 1) {
    PutText(kPixelRow, "", 0x44);
  }
}

void DemoScreen::PutText(int row, const std::string& text, uint8_t attribute) {
  if (row < 0 || row >= rows_) {
    return;
  }
  // The whole row is rewritten: short text is padded with blanks, and text beyond the last column
  // is dropped.
  for (int column = 0; column < columns_; ++column) {
    Cell& cell = cells_[static_cast<size_t>(row) * columns_ + column];
    cell.attribute = attribute;
    cell.character =
        column < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[column]) : ' ';
  }
}

Frame DemoScreen::GetFrame() const {
  Frame frame;
  frame.width = Width();
  frame.height = Height();
  frame.pixels = pixels_.data();
  frame.columns = columns_;
  frame.rows = rows_;
  frame.cells = cells_.data();
  return frame;
}

std::string DescribeEvent(const Event& event) {
  char line[64];
  if (event.type == EventType::Key) {
    std::snprintf(line, sizeof line, "key 0x%04x", event.key);
  } else {
    std::snprintf(line, sizeof line, "mouse %d %d %d", event.x, event.y, event.buttons);
  }
  return line;
}

}  // namespace tess::display::demo

#include "display/terminal/TerminalRender.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "display/CodePage437.h"

namespace tess::display {
namespace {

// The PC's colour numbers (blue 1, red 4) in ANSI order (red 1, blue 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The upper half block: its foreground paints the cell's top half, its background the bottom.
constexpr char32_t kUpperHalfBlock = U'\u2580';

uint32_t Rgb888(uint16_t pixel) {
  // 5-6-5 widened to 8 bits each by repeating the top bits, so white stays 255.
  const uint32_t red = (pixel >> 11) & 0x1F;
  const uint32_t green = (pixel >> 5) & 0x3F;
  const uint32_t blue = pixel & 0x1F;
  return (((red << 3) | (red >> 2)) << 16) | (((green << 2) | (green >> 4)) << 8) |
         ((blue << 3) | (blue >> 2));
}

// The mean colour of the pixels of rows [top, bottom) and columns [left, right).
uint32_t MeanColour(const Frame& frame, int left, int right, int top, int bottom) {
  uint32_t sums[3] = {0, 0, 0};
  uint32_t count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const uint32_t rgb = Rgb888(frame.pixels[static_cast<size_t>(y) * frame.width + x]);
      sums[0] += rgb >> 16;
      sums[1] += (rgb >> 8) & 0xFF;
      sums[2] += rgb & 0xFF;
      ++count;
    }
  }
  if (count == 0) {
    return 0;
  }
  return ((sums[0] / count) << 16) | ((sums[1] / count) << 8) | (sums[2] / count);
}

std::string TrueColourSgr(uint32_t foreground, uint32_t background) {
  char text[48];
  std::snprintf(text, sizeof text, "\x1b[0;38;2;%u;%u;%u;48;2;%u;%u;%um", foreground >> 16,
                (foreground >> 8) & 0xFF, foreground & 0xFF, background >> 16,
                (background >> 8) & 0xFF, background & 0xFF);
  return text;
}

}  // namespace

std::string AttributeSgr(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = attribute >> 4;
  const int fg = (foreground & 8 ? 90 : 30) + kPcToAnsi[foreground & 7];
  const int bg = (background & 8 ? 100 : 40) + kPcToAnsi[background & 7];
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[0;%d;%dm", fg, bg);
  return text;
}

bool OffersTrueColour(const char* colorterm) {
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

bool IsPixelCell(const Cell& cell) {
  return (cell.character == ' ' || cell.character == 0) &&
         (cell.attribute >> 4) == (cell.attribute & 0x0F);
}

TerminalRenderer::Shown TerminalRenderer::ShownAt(const Frame& frame, int column, int row) const {
  const Cell& cell = frame.cells[static_cast<size_t>(row) * frame.columns + column];
  Shown shown;
  shown.attribute = cell.attribute;
  shown.character = cell.character;
  if (!trueColour_ || frame.pixels == nullptr || !IsPixelCell(cell)) {
    return shown;
  }
  const int cellWidth = frame.width / frame.columns;
  const int cellHeight = frame.height / frame.rows;
  if (cellWidth < 1 || cellHeight < 2) {
    return shown;
  }
  const int left = column * cellWidth;
  const int top = row * cellHeight;
  const int middle = top + cellHeight / 2;
  shown.halfBlock = true;
  shown.top = MeanColour(frame, left, left + cellWidth, top, middle);
  shown.bottom = MeanColour(frame, left, left + cellWidth, middle, top + cellHeight);
  return shown;
}

std::string TerminalRenderer::Render(const Frame& frame) {
  const size_t count = static_cast<size_t>(frame.columns) * static_cast<size_t>(frame.rows);
  if (frame.cells == nullptr || count == 0) {
    return {};
  }
  const bool full = last_.size() != count || columns_ != frame.columns || rows_ != frame.rows;
  std::vector<Shown> now(count);
  std::string out;
  std::string sgr;  // the colours the terminal draws with now
  for (int row = 0; row < frame.rows; ++row) {
    int cursorColumn = -1;  // where the terminal's cursor is on this row, -1 unknown
    for (int column = 0; column < frame.columns; ++column) {
      const size_t index = static_cast<size_t>(row) * frame.columns + column;
      const Shown& shown = now[index] = ShownAt(frame, column, row);
      if (!full && shown == last_[index]) {
        continue;
      }
      if (cursorColumn != column) {
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
        out += move;
      }
      const std::string cellSgr =
          shown.halfBlock ? TrueColourSgr(shown.top, shown.bottom) : AttributeSgr(shown.attribute);
      if (cellSgr != sgr) {
        sgr = cellSgr;
        out += sgr;
      }
      // NUL is an empty cell; every other character has its screen form.
      AppendUtf8(out, shown.halfBlock        ? kUpperHalfBlock
                      : shown.character == 0 ? U' '
                                             : Cp437ToUnicode(shown.character));
      cursorColumn = column + 1;
    }
  }
  if (!out.empty()) {
    out += "\x1b[0m";
  }
  last_ = std::move(now);
  columns_ = frame.columns;
  rows_ = frame.rows;
  return out;
}

}  // namespace tess::display

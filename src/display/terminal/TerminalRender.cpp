/*
 * Builds the escape sequences that update a terminal to match a frame's cells, and returns them
 * without writing them. Render compares each cell with the copy kept from the last call and emits
 * cursor moves and colours only where needed.
 */
#include "display/terminal/TerminalRender.h"

#include <cstdio>

#include "display/CodePage437.h"

namespace tess::display {
namespace {

// The PC's colour numbers (blue 1, red 4) in ANSI order (red 1, blue 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool SameCell(const Cell& a, const Cell& b) {
  return a.character == b.character && a.attribute == b.attribute;
}

void AppendCharacter(std::string& out, uint8_t character) {
  // NUL is an empty cell; every other character has its screen form.
  AppendUtf8(out, character == 0 ? U' ' : Cp437ToUnicode(character));
}

}  // namespace

std::string AttributeSgr(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = attribute >> 4;
  // Bit 8 picks the bright range: 0x1E is bright yellow on blue, giving 93 and 44.
  const int fg = (foreground & 8 ? 90 : 30) + kPcToAnsi[foreground & 7];
  const int bg = (background & 8 ? 100 : 40) + kPcToAnsi[background & 7];
  char text[24];
  std::snprintf(text, sizeof text, "\x1b[0;%d;%dm", fg, bg);
  return text;
}

std::string TerminalRenderer::Render(const Frame& frame) {
  const size_t count = static_cast<size_t>(frame.columns) * static_cast<size_t>(frame.rows);
  if (frame.cells == nullptr || count == 0) {
    return {};
  }
  // The cell count alone is not enough: 80x25 and 100x20 both hold 2000. A matching count also
  // keeps `last_[index]` in range below.
  const bool full = last_.size() != count || columns_ != frame.columns || rows_ != frame.rows;
  std::string out;
  // No attribute equals -1, so the first cell drawn sets its colours.
  int attribute = -1;
  for (int row = 0; row < frame.rows; ++row) {
    int cursorColumn = -1;  // where the terminal's cursor is on this row, -1 unknown
    for (int column = 0; column < frame.columns; ++column) {
      const size_t index = static_cast<size_t>(row) * frame.columns + column;
      const Cell& cell = frame.cells[index];
      if (!full && SameCell(cell, last_[index])) {
        continue;
      }
      // Neighbouring changes share one move: columns 5, 6 and 9 need moves only for 5 and 9.
      if (cursorColumn != column) {
        char move[24];
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, column + 1);
        out += move;
      }
      if (cell.attribute != attribute) {
        attribute = cell.attribute;
        out += AttributeSgr(cell.attribute);
      }
      AppendCharacter(out, cell.character);
      cursorColumn = column + 1;
    }
  }
  if (!out.empty()) {
    // Resets the colours so that later output does not inherit them.
    out += "\x1b[0m";
  }
  last_.assign(frame.cells, frame.cells + count);
  columns_ = frame.columns;
  rows_ = frame.rows;
  return out;
}

}  // namespace tess::display

// How big the screen is, in 8x14 text cells.
//
// The window rectangle the program asks for (96,16)-(704,560) is 608 pixels wide: 76 cells.
// The chooser's rows are 80-cell fields at column 3 of its window, 83 cells in all, and their
// texts must never be cut short. So the screen is a logical screen of whole cells, as many as
// the rectangle holds but never narrower than kMinScreenColumns nor lower than kMinScreenRows,
// and the backend's window is sized to that screen (704x532 pixels for the program's
// rectangle): wide enough for the chooser with a cell of margin on each side, as high as the
// rectangle allows.
#pragma once

namespace tess {

constexpr int kChooserColumns = 3 + 80;
constexpr int kMinScreenColumns = kChooserColumns + 5;  // 88
// Twelve item rows (the chooser opened when start-up could not open one) take 26 rows; the
// logo above and the progress bar below need a few more.
constexpr int kMinScreenRows = 30;

struct ScreenCells {
  int columns = 0;
  int rows = 0;
};

ScreenCells ScreenCellsFor(int left, int top, int right, int bottom);

}  // namespace tess

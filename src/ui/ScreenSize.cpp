/*
 * Turns a pixel rectangle into whole text cells, dropping any partial cell and raising each count
 * to its minimum.
 */
#include "ui/ScreenSize.h"

#include <algorithm>

#include "toolkit/Font.h"

namespace tess {

ScreenCells ScreenCellsFor(int left, int top, int right, int bottom) {
  ScreenCells cells;
  cells.columns = std::max((right - left) / toolkit::kCellWidth, kMinScreenColumns);
  cells.rows = std::max((bottom - top) / toolkit::kCellHeight, kMinScreenRows);
  return cells;
}

}  // namespace tess

/*
 * Cuts a requested palette change down to the entries the mode allows, computing with inclusive
 * bounds.
 */
#include "display/ddraw/Palette.h"

#include <algorithm>

#include "display/ddraw/PixelConversion.h"

namespace tess::display {

bool IsProgramPaletteEntry(int index) {
  return index >= kFirstGreyEntry && index <= kLastGreyEntry;
}

PaletteRange PaletteChangeRange(int first, int count, PresentationMode mode) {
  const int low = mode == PresentationMode::Windowed ? kFirstGreyEntry : 0;
  const int high = mode == PresentationMode::Windowed ? kLastGreyEntry : 255;
  const int begin = std::max(first, low);
  const int end = std::min(first + count - 1, high);
  if (count <= 0 || begin > end) {
    // Windowed, first 250 with count 6 gives begin 250 and end 245, so nothing is left.
    return PaletteRange{begin, 0};
  }
  return PaletteRange{begin, end - begin + 1};
}

}  // namespace tess::display

// The 8-bit palette of the Windows window: entries 10 to 245 are grey levels equal to their
// index and belong to the program; the others keep the system's colours.
#pragma once

#include "display/PortConfig.h"

namespace tess::display {

bool IsProgramPaletteEntry(int index);

// A change of `count` entries from `first`. In windowed mode it is clamped to the program's
// entries, so the system's colours stay; an empty range (count 0) changes nothing.
struct PaletteRange {
  int first = 0;
  int count = 0;
  bool operator==(const PaletteRange&) const = default;
};
PaletteRange PaletteChangeRange(int first, int count, PresentationMode mode);

}  // namespace tess::display

// The shift-state byte the toolkit reads, in the layout of the PC BIOS keyboard flags.
#pragma once

#include <cstdint>

namespace tess::display {

struct KeyStates {
  bool rightShift = false;  // bit 0
  bool leftShift = false;   // bit 1
  bool ctrl = false;        // bit 2
  bool alt = false;         // bit 3
  bool scrollLock = false;  // bit 4, on
  bool numLock = false;     // bit 5, on
  bool capsLock = false;    // bit 6, on
  bool insert = false;      // bit 7, on
};

uint8_t ShiftStateByte(const KeyStates& states);

}  // namespace tess::display

// The Windows window's key table: a key-down message's virtual-key code and the shift keys held
// -> the PC BIOS keyboard code the toolkit reads (scan code high, character low).
#pragma once

#include <cstdint>

namespace tess::display {

// The table's four columns, in this order.
enum class ShiftColumn { None = 0, Ctrl = 1, Shift = 2, Alt = 3 };

// Alt is tested first, then Ctrl, then Shift: Ctrl+Alt reads the Alt column.
ShiftColumn ShiftColumnFor(bool ctrl, bool shift, bool alt);

// The code for a key; the row is the virtual-key code modulo 128. kKeyNone (0x4600) marks a key
// without a code of its own: the window passes it on to the system, which makes a character
// message of it where it has a character in the keyboard layout (letters, digits, punctuation,
// the keypad's digits), so the operator's own layout decides what is typed.
uint16_t BiosCodeForVirtualKey(unsigned virtualKey, ShiftColumn column);

}  // namespace tess::display

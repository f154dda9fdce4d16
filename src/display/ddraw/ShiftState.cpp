/*
 * Packs the key states into one byte; the array's order fixes each bit, so Ctrl with Alt gives
 * 0x04 + 0x08 = 0x0C.
 */
#include "display/ddraw/ShiftState.h"

namespace tess::display {

uint8_t ShiftStateByte(const KeyStates& states) {
  const bool bits[8] = {states.rightShift, states.leftShift, states.ctrl,     states.alt,
                        states.scrollLock, states.numLock,   states.capsLock, states.insert};
  uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (bits[bit]) {
      byte = static_cast<uint8_t>(byte | (1u << bit));
    }
  }
  return byte;
}

}  // namespace tess::display

/*
 * Turns a key code into a KeyAction by looking at the character byte first. The scan byte decides
 * only when the character is 0, or is 0xE0 together with a cursor-block scan code.
 */
#include "toolkit/Keys.h"

namespace tess::toolkit {

namespace {

// Keys without a character: the grey cursor block reports 0xE0 in the low byte on some
// keyboards, the same scan codes otherwise.
Key DecodeScanCode(uint8_t scan) {
  switch (scan) {
    case 0x0F:
      return {KeyAction::ShiftTab};
    case 0x47:
      return {KeyAction::Home};
    case 0x48:
      return {KeyAction::Up};
    case 0x4B:
      return {KeyAction::Left};
    case 0x4D:
      return {KeyAction::Right};
    case 0x4F:
      return {KeyAction::End};
    case 0x50:
      return {KeyAction::Down};
    case 0x53:
      return {KeyAction::Delete};
    default:
      return {KeyAction::None};
  }
}

// Must match the cursor keys DecodeScanCode knows; a scan code missing here would make its 0xE0
// form arrive as a typed character.
bool IsCursorBlockScan(uint8_t scan) {
  return scan == 0x47 || scan == 0x48 || scan == 0x4B || scan == 0x4D || scan == 0x4F ||
         scan == 0x50 || scan == 0x53;
}

}  // namespace

Key DecodeKey(uint16_t code) {
  const uint8_t scan = static_cast<uint8_t>(code >> 8);
  const uint8_t character = static_cast<uint8_t>(code & 0xFF);
  switch (character) {
    case 0x00:
      return DecodeScanCode(scan);
    case 0x0D:
      return {KeyAction::Enter};
    case 0x1B:
      return {KeyAction::Escape};
    case 0x08:
      return {KeyAction::Backspace};
    case 0x09:
      return {KeyAction::Tab};
    case 0x7F:
      return {KeyAction::None};
    default:
      break;
  }
  // 0xE0 is also a printable character, so the scan code has to settle it: 0x48E0 is Up, like
  // 0x4800, while 0x00E0 is typed text.
  if (character == 0xE0 && IsCursorBlockScan(scan)) {
    return DecodeScanCode(scan);
  }
  // Control codes not handled above are dropped here, so that none ends up in a text field.
  if (character < 0x20) {
    return {KeyAction::None};
  }
  return {KeyAction::Character, character};
}

}  // namespace tess::toolkit

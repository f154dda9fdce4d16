// What a PC BIOS key code (scan code high, character low) means to the toolkit's fields.
#pragma once

#include <cstdint>

namespace tess::toolkit {

enum class KeyAction {
  None,  // a key the toolkit has no use for (function keys, ...)
  Enter,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Tab,
  ShiftTab,
  Home,
  End,
  Backspace,
  Delete,
  Character,  // a typed code page 437 character
};

struct Key {
  KeyAction action = KeyAction::None;
  uint8_t character = 0;
};

Key DecodeKey(uint16_t code);

}  // namespace tess::toolkit

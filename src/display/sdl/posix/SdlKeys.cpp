/*
 * Maps SDL key codes to 16-bit BIOS key codes, trying the keypad first, then the function keys,
 * then the single named keys. No value means that the key has no code here.
 */
#include "display/sdl/posix/SdlKeys.h"

#include "display/KeyNames.h"

namespace tess::display {

namespace {

// With Num Lock off the keypad moves and edits, as on the PC; with it on, its digits come as
// text input.
std::optional<uint16_t> KeypadMovement(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8:
      return kKeyUp;
    case SDLK_KP_2:
      return kKeyDown;
    case SDLK_KP_4:
      return kKeyLeft;
    case SDLK_KP_6:
      return kKeyRight;
    case SDLK_KP_7:
      return kKeyHome;
    case SDLK_KP_1:
      return kKeyEnd;
    case SDLK_KP_PERIOD:
      return kKeyDel;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<uint16_t> BiosCodeForSdlKey(SDL_Keycode key, uint16_t modifiers) {
  // With Num Lock on, keypad digits match nothing below and yield no code.
  if ((modifiers & KMOD_NUM) == 0) {
    if (const std::optional<uint16_t> movement = KeypadMovement(key)) {
      return movement;
    }
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    // The scan code sits in the high byte, so each key adds 0x0100: F3 is kKeyF1 + 0x0200. F11
    // lies outside the range and gets no code.
    return static_cast<uint16_t>(kKeyF1 + ((key - SDLK_F1) << 8));
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_ESCAPE:
      return kKeyEsc;
    case SDLK_UP:
      return kKeyUp;
    case SDLK_DOWN:
      return kKeyDown;
    case SDLK_LEFT:
      return kKeyLeft;
    case SDLK_RIGHT:
      return kKeyRight;
    case SDLK_TAB:
      return (modifiers & KMOD_SHIFT) != 0 ? kKeyShiftTab : kKeyTab;
    case SDLK_HOME:
      return kKeyHome;
    case SDLK_END:
      return kKeyEnd;
    case SDLK_BACKSPACE:
      return kKeyBackspace;
    case SDLK_DELETE:
      return kKeyDel;
    default:
      return std::nullopt;
  }
}

}  // namespace tess::display

/*
 * Translates SDL key codes into the program's 16-bit key codes, giving no value for a key outside
 * its table.
 */
#include "display/posix/SdlKeys.h"

#include "display/KeyNames.h"

namespace tess::display {

std::optional<uint16_t> BiosCodeForSdlKey(SDL_Keycode key, uint16_t modifiers) {
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    // The key number sits in the high byte, so F3, two after F1, adds 0x0200 to kKeyF1.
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

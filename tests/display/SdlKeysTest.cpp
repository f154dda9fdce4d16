/*
 * Checks how SDL key codes and modifier bits become 16-bit key codes, by running one table through
 * BiosCodeForSdlKey, where an empty optional means that the key yields no code.
 */
#include <gtest/gtest.h>

#include "display/KeyNames.h"
#include "display/sdl/posix/SdlKeys.h"

namespace tess::display {
namespace {

TEST(SdlKeys, KeysWithACodeOfTheirOwn) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    std::optional<uint16_t> code;
  };
  // Function keys count up in the high byte: F5 is 0x3B + 4 = 0x3F. Keypad 8 is Up only while Num
  // Lock is off.
  const Case cases[] = {
      {SDLK_RETURN, 0, kKeyEnter},
      {SDLK_KP_ENTER, 0, kKeyEnter},
      {SDLK_ESCAPE, 0, kKeyEsc},
      {SDLK_TAB, 0, kKeyTab},
      {SDLK_TAB, KMOD_LSHIFT, kKeyShiftTab},
      {SDLK_TAB, KMOD_RSHIFT, kKeyShiftTab},
      {SDLK_F1, 0, 0x3B00},
      {SDLK_F5, 0, 0x3F00},
      {SDLK_F10, 0, 0x4400},
      {SDLK_F11, 0, std::nullopt},
      {SDLK_BACKSPACE, 0, kKeyBackspace},
      {SDLK_DELETE, 0, kKeyDel},
      {SDLK_HOME, 0, kKeyHome},
      {SDLK_END, 0, kKeyEnd},
      {SDLK_KP_8, 0, kKeyUp},
      {SDLK_KP_8, KMOD_NUM, std::nullopt},
      {SDLK_KP_1, 0, kKeyEnd},
      {SDLK_KP_PERIOD, 0, kKeyDel},
      {SDLK_a, 0, std::nullopt},
      {SDLK_SPACE, 0, std::nullopt},  // text input instead
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BiosCodeForSdlKey(c.key, c.modifiers), c.code) << SDL_GetKeyName(c.key);
  }
}

}  // namespace
}  // namespace tess::display

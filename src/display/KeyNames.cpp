/*
 * One table serves both directions between key names and key codes, each by a linear scan that
 * returns the first match, so an entry added here works both ways.
 */
#include "display/KeyNames.h"

#include <array>

namespace tess::display {
namespace {

struct KeyName {
  const char* name;
  uint16_t code;
};

constexpr std::array<KeyName, 22> kKeyNames = {{
    {"Enter", kKeyEnter},
    {"Esc", kKeyEsc},
    {"Up", kKeyUp},
    {"Down", kKeyDown},
    {"Left", kKeyLeft},
    {"Right", kKeyRight},
    {"Tab", kKeyTab},
    {"ShiftTab", kKeyShiftTab},
    {"Home", kKeyHome},
    {"End", kKeyEnd},
    {"Backspace", kKeyBackspace},
    {"Del", kKeyDel},
    {"F1", 0x3B00},
    {"F2", 0x3C00},
    {"F3", 0x3D00},
    {"F4", 0x3E00},
    {"F5", 0x3F00},
    {"F6", 0x4000},
    {"F7", 0x4100},
    {"F8", 0x4200},
    {"F9", 0x4300},
    {"F10", kKeyF10},
}};

}  // namespace

// The match is exact and case-sensitive: "F1" gives 0x3B00, while "f1" gives none.
std::optional<uint16_t> KeyCodeForName(std::string_view name) {
  for (const KeyName& key : kKeyNames) {
    if (name == key.name) {
      return key.code;
    }
  }
  return std::nullopt;
}

// The result points to a string literal, so it stays valid and must not be freed; null means the
// code has no name here.
const char* KeyNameForCode(uint16_t code) {
  for (const KeyName& key : kKeyNames) {
    if (code == key.code) {
      return key.name;
    }
  }
  return nullptr;
}

}  // namespace tess::display

// The names of the keys a key script may press, and their PC BIOS keyboard codes (scan code in
// the high byte, character in the low byte).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tess::display {

constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;
constexpr uint16_t kKeyLeft = 0x4B00;
constexpr uint16_t kKeyRight = 0x4D00;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyShiftTab = 0x0F00;
constexpr uint16_t kKeyHome = 0x4700;
constexpr uint16_t kKeyEnd = 0x4F00;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeyDel = 0x5300;
constexpr uint16_t kKeyF1 = 0x3B00;  // F2 ... F10 follow: 0x3C00 ... 0x4400
constexpr uint16_t kKeyF10 = 0x4400;
// What the port's key check answers when nothing arrived, and the mark of a key without a code.
constexpr uint16_t kKeyNone = 0x4600;

// The code of a key name, exactly as written ("Enter", "ShiftTab", "F10"); none when unknown.
std::optional<uint16_t> KeyCodeForName(std::string_view name);
// The name of a code in the table, or null; for messages and transcripts of tests.
const char* KeyNameForCode(uint16_t code);

}  // namespace tess::display

// The PC BIOS keyboard codes (scan code in the high byte, character in the low byte) of the keys
// the tests press on a fake backend, written out here rather than taken from the program's own
// key table, so that a wrong code there shows.
#pragma once

#include <cstdint>

namespace tess::testing {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kDel = 0x5300;

}  // namespace tess::testing

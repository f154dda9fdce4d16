/*
 * Checks that the table of key names works in both directions, from name to 16-bit BIOS code and
 * back, and that names outside it are refused.
 */
#include <gtest/gtest.h>

#include "display/KeyNames.h"

namespace tess::display {
namespace {

TEST(KeyNames, EveryNameHasItsBiosCode) {
  const std::pair<const char*, uint16_t> table[] = {
      {"Enter", 0x1C0D}, {"Esc", 0x011B},   {"Up", 0x4800},        {"Down", 0x5000},
      {"Left", 0x4B00},  {"Right", 0x4D00}, {"Tab", 0x0F09},       {"ShiftTab", 0x0F00},
      {"Home", 0x4700},  {"End", 0x4F00},   {"Backspace", 0x0E08}, {"Del", 0x5300},
      {"F1", 0x3B00},    {"F2", 0x3C00},    {"F3", 0x3D00},        {"F4", 0x3E00},
      {"F5", 0x3F00},    {"F6", 0x4000},    {"F7", 0x4100},        {"F8", 0x4200},
      {"F9", 0x4300},    {"F10", 0x4400},
  };
  for (auto [name, code] : table) {
    // Both directions are tested for each row, so two names sharing one code would fail on the way
    // back.
    EXPECT_EQ(KeyCodeForName(name), code) << name;
    EXPECT_STREQ(KeyNameForCode(code), name);
  }
}

TEST(KeyNames, NamesAreExactAsWritten) {
  // Lookup ignores neither case nor blanks: "Enter " with its trailing blank is as unknown as
  // "Escape".
  for (const char* name : {"enter", "ESC", "Shift-Tab", "F11", "F0", "Enter ", "", "Escape"}) {
    EXPECT_FALSE(KeyCodeForName(name).has_value()) << name;
  }
  EXPECT_EQ(KeyNameForCode('a'), nullptr);
}

}  // namespace
}  // namespace tess::display

#include <gtest/gtest.h>

#include "display/KeyNames.h"
#include "display/ddraw/KeyTable.h"
#include "toolkit/Keys.h"

namespace tess::display {
namespace {

// Virtual-key codes of the Windows headers, written out so the test also runs natively.
constexpr unsigned kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;
constexpr unsigned kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27;
constexpr unsigned kVkDown = 0x28, kVkDelete = 0x2E, kVkF1 = 0x70;
constexpr unsigned kVkOemMinus = 0xBD, kVkOem5 = 0xDC, kVkShift = 0x10, kVkNumpad7 = 0x67;

TEST(KeyTable, BiosCodesInTheirShiftColumns) {
  struct Case {
    unsigned vk;
    uint16_t none, ctrl, shift, alt;
  };
  const Case cases[] = {
      {kVkF1, 0x3B00, 0x5E00, 0x5400, 0x6800},
      {kVkF1 + 9, 0x4400, 0x6700, 0x5D00, 0x7100},  // F10
      {kVkReturn, 0x1C0D, 0x1C0A, 0x1C0D, 0x1C00},
      {kVkEscape, 0x011B, 0x011B, 0x011B, 0x0100},
      {kVkTab, 0x0F09, 0x9400, 0x0F00, 0xA500},
      {kVkOem5, kKeyNone, 0x2B1C, kKeyNone, 0x2B00},      // backslash
      {kVkOemMinus, kKeyNone, 0x8200, kKeyNone, 0x8200},  // minus
      {'A', kKeyNone, 0x1E01, kKeyNone, 0x1E00},
      {'Z', kKeyNone, 0x2C1A, kKeyNone, 0x2C00},
      {'M', kKeyNone, 0x320D, kKeyNone, 0x3200},
      {'1', kKeyNone, kKeyNone, kKeyNone, 0x7800},
      {'0', kKeyNone, kKeyNone, kKeyNone, 0x8100},
      {'2', kKeyNone, 0x0300, kKeyNone, 0x7900},
      {kVkShift, kKeyNone, kKeyNone, kKeyNone, kKeyNone},
      {kVkNumpad7, kKeyNone, kKeyNone, kKeyNone, kKeyNone},  // Num Lock on: the digit comes as text
      {'A' + 128, kKeyNone, 0x1E01, kKeyNone, 0x1E00},       // the row is the code modulo 128
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BiosCodeForVirtualKey(c.vk, ShiftColumn::None), c.none) << std::hex << c.vk;
    EXPECT_EQ(BiosCodeForVirtualKey(c.vk, ShiftColumn::Ctrl), c.ctrl) << std::hex << c.vk;
    EXPECT_EQ(BiosCodeForVirtualKey(c.vk, ShiftColumn::Shift), c.shift) << std::hex << c.vk;
    EXPECT_EQ(BiosCodeForVirtualKey(c.vk, ShiftColumn::Alt), c.alt) << std::hex << c.vk;
  }
}

TEST(KeyTable, AltIsTestedFirstThenCtrlThenShift) {
  struct Case {
    bool ctrl, shift, alt;
    ShiftColumn column;
  };
  const Case cases[] = {
      {false, false, false, ShiftColumn::None}, {false, true, false, ShiftColumn::Shift},
      {true, false, false, ShiftColumn::Ctrl},  {true, true, false, ShiftColumn::Ctrl},
      {false, false, true, ShiftColumn::Alt},   {true, false, true, ShiftColumn::Alt},
      {false, true, true, ShiftColumn::Alt},    {true, true, true, ShiftColumn::Alt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftColumnFor(c.ctrl, c.shift, c.alt), c.column) << c.ctrl << c.shift << c.alt;
  }
}

// Every key a key script can name comes out of the window's table with the same code, and the
// toolkit reads it as the key it is.
TEST(KeyTable, AgreesWithTheKeyNamesAndTheToolkit) {
  struct Case {
    const char* name;
    unsigned vk;
    ShiftColumn column;
    toolkit::KeyAction action;
  };
  using A = toolkit::KeyAction;
  const Case cases[] = {
      {"Enter", kVkReturn, ShiftColumn::None, A::Enter},
      {"Esc", kVkEscape, ShiftColumn::None, A::Escape},
      {"Up", kVkUp, ShiftColumn::None, A::Up},
      {"Down", kVkDown, ShiftColumn::None, A::Down},
      {"Left", kVkLeft, ShiftColumn::None, A::Left},
      {"Right", kVkRight, ShiftColumn::None, A::Right},
      {"Tab", kVkTab, ShiftColumn::None, A::Tab},
      {"ShiftTab", kVkTab, ShiftColumn::Shift, A::ShiftTab},
      {"Home", kVkHome, ShiftColumn::None, A::Home},
      {"End", kVkEnd, ShiftColumn::None, A::End},
      {"Backspace", kVkBack, ShiftColumn::None, A::Backspace},
      {"Del", kVkDelete, ShiftColumn::None, A::Delete},
  };
  for (const Case& c : cases) {
    const uint16_t code = BiosCodeForVirtualKey(c.vk, c.column);
    EXPECT_EQ(KeyCodeForName(c.name), code) << c.name;
    EXPECT_EQ(toolkit::DecodeKey(code).action, c.action) << c.name;
  }
  for (int f = 1; f <= 10; ++f) {
    const std::string name = "F" + std::to_string(f);
    EXPECT_EQ(KeyCodeForName(name), BiosCodeForVirtualKey(kVkF1 + f - 1, ShiftColumn::None));
  }
}

// Ctrl and Alt codes carry no character the toolkit would type into a field: Ctrl+Backspace is
// not a DEL character, Alt+letter types nothing. Only the space bar types in every column.
TEST(KeyTable, NoShiftedCodeTypesACharacterButSpace) {
  for (unsigned vk = 0; vk < 128; ++vk) {
    for (ShiftColumn column : {ShiftColumn::Ctrl, ShiftColumn::Alt}) {
      const uint16_t code = BiosCodeForVirtualKey(vk, column);
      if (code == kKeyNone || vk == 0x20) {
        continue;
      }
      EXPECT_NE(toolkit::DecodeKey(code).action, toolkit::KeyAction::Character)
          << std::hex << vk << " " << static_cast<int>(column) << " " << code;
    }
  }
  EXPECT_EQ(toolkit::DecodeKey(BiosCodeForVirtualKey(0x20, ShiftColumn::Alt)).character, ' ');
}

}  // namespace
}  // namespace tess::display

#include "display/ddraw/KeyTable.h"

#include <array>

#include "display/KeyNames.h"

namespace tess::display {
namespace {

struct Row {
  uint16_t none;
  uint16_t ctrl;
  uint16_t shift;
  uint16_t alt;
};

constexpr uint16_t N = kKeyNone;
constexpr Row kPassOn{N, N, N, N};

using Table = std::array<Row, 128>;

// Letters: the layout gives the character (passed on); Ctrl gives the control character and Alt
// the scan code alone, as the PC BIOS does.
constexpr void AddLetters(Table& table) {
  constexpr uint8_t kScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    const uint16_t scan = static_cast<uint16_t>(kScan[i] << 8);
    table['A' + i] = Row{N, static_cast<uint16_t>(scan | (i + 1)), N, scan};
  }
}

// The digit row: Alt+1 ... Alt+0 are 0x7800 ... 0x8100; Ctrl has codes only for 2 and 6.
constexpr void AddDigits(Table& table) {
  for (int digit = 1; digit <= 10; ++digit) {
    const int key = digit == 10 ? '0' : '0' + digit;
    table[key] = Row{N, N, N, static_cast<uint16_t>((0x77 + digit) << 8)};
  }
  table['2'].ctrl = 0x0300;
  table['6'].ctrl = 0x071E;
}

// F1-F10 run in four blocks of scan codes; F11 and F12 are the enhanced keyboard's.
constexpr void AddFunctionKeys(Table& table) {
  for (int i = 0; i < 10; ++i) {
    table[0x70 + i] =
        Row{static_cast<uint16_t>((0x3B + i) << 8), static_cast<uint16_t>((0x5E + i) << 8),
            static_cast<uint16_t>((0x54 + i) << 8), static_cast<uint16_t>((0x68 + i) << 8)};
  }
  table[0x7A] = Row{0x8500, 0x8900, 0x8700, 0x8B00};
  table[0x7B] = Row{0x8600, 0x8A00, 0x8800, 0x8C00};
}

constexpr Table MakeTable() {
  Table table{};
  for (Row& row : table) {
    row = kPassOn;
  }
  table[0x08] = Row{kKeyBackspace, 0x0E7F, kKeyBackspace, 0x0E00};  // VK_BACK
  table[0x09] = Row{kKeyTab, 0x9400, kKeyShiftTab, 0xA500};         // VK_TAB
  table[0x0D] = Row{kKeyEnter, 0x1C0A, kKeyEnter, 0x1C00};          // VK_RETURN
  table[0x1B] = Row{kKeyEsc, kKeyEsc, kKeyEsc, 0x0100};             // VK_ESCAPE
  table[0x20] = Row{0x3920, 0x3920, 0x3920, 0x3920};                // VK_SPACE
  table[0x21] = Row{0x4900, 0x8400, 0x4900, 0x9900};                // VK_PRIOR (Page Up)
  table[0x22] = Row{0x5100, 0x7600, 0x5100, 0xA100};                // VK_NEXT (Page Down)
  table[0x23] = Row{kKeyEnd, 0x7500, kKeyEnd, 0x9F00};              // VK_END
  table[0x24] = Row{kKeyHome, 0x7700, kKeyHome, 0x9700};            // VK_HOME
  table[0x25] = Row{kKeyLeft, 0x7300, kKeyLeft, 0x9B00};            // VK_LEFT
  table[0x26] = Row{kKeyUp, 0x8D00, kKeyUp, 0x9800};                // VK_UP
  table[0x27] = Row{kKeyRight, 0x7400, kKeyRight, 0x9D00};          // VK_RIGHT
  table[0x28] = Row{kKeyDown, 0x9100, kKeyDown, 0xA000};            // VK_DOWN
  table[0x2D] = Row{0x5200, 0x9200, 0x5200, 0xA200};                // VK_INSERT
  table[0x2E] = Row{kKeyDel, 0x9300, kKeyDel, 0xA300};              // VK_DELETE
  AddLetters(table);
  AddDigits(table);
  AddFunctionKeys(table);
  // The punctuation keys (VK_OEM_*, 0xBA-0xDE) land on rows 0x3A-0x5E. Their characters come
  // from the layout; only the Alt codes and the two Ctrl codes of the PC are the table's.
  table[0xBD % 128] = Row{N, 0x8200, N, 0x8200};  // minus
  table[0xBB % 128] = Row{N, N, N, 0x8300};       // equals
  table[0xDC % 128] = Row{N, 0x2B1C, N, 0x2B00};  // backslash
  table[0xBA % 128].alt = 0x2700;                 // semicolon
  table[0xDE % 128].alt = 0x2800;                 // apostrophe
  table[0xC0 % 128].alt = 0x2900;                 // grave accent
  table[0xBC % 128].alt = 0x3300;                 // comma
  table[0xBE % 128].alt = 0x3400;                 // full stop
  table[0xBF % 128].alt = 0x3500;                 // slash
  return table;
}

constexpr Table kTable = MakeTable();

}  // namespace

ShiftColumn ShiftColumnFor(bool ctrl, bool shift, bool alt) {
  if (alt) {
    return ShiftColumn::Alt;
  }
  if (ctrl) {
    return ShiftColumn::Ctrl;
  }
  return shift ? ShiftColumn::Shift : ShiftColumn::None;
}

uint16_t BiosCodeForVirtualKey(unsigned virtualKey, ShiftColumn column) {
  const Row& row = kTable[virtualKey % 128];
  switch (column) {
    case ShiftColumn::Ctrl:
      return row.ctrl;
    case ShiftColumn::Shift:
      return row.shift;
    case ShiftColumn::Alt:
      return row.alt;
    case ShiftColumn::None:
    default:
      return row.none;
  }
}

}  // namespace tess::display

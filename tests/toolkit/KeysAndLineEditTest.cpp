/*
 * Tests the path of a key press into a text field: DecodeKey turns a 16-bit BIOS code into an
 * action and a character, and LineEdit applies such keys to its text and cursor. Both parts run
 * from tables of cases, where a row gives the input and the full state expected afterwards. Keys
 * that LineEdit doesn't use are handed back through a false result, so that the caller can act on
 * them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/Keys.h"
#include "toolkit/LineEdit.h"

namespace tess::toolkit {
namespace {

// For keys other than characters the expected character is 0, so a decoder that leaks the low byte
// of Enter, 0x0D, fails.
struct KeyCase {
  uint16_t code;
  KeyAction action;
  uint8_t character;
};

class DecodeKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeyTest, MapsBiosCodes) {
  const Key key = DecodeKey(GetParam().code);
  EXPECT_EQ(key.action, GetParam().action) << std::hex << GetParam().code;
  EXPECT_EQ(key.character, GetParam().character);
}

// The high byte is the scan code and the low byte the character: 0x1E61 is scan code 0x1E with
// 'a'. Grey keys put 0xE0 in the low byte, so 0x48E0 is Up, while the same 0xE0 with scan code 0
// is a real character. The scan code has to be looked at before the low byte is believed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeKeyTest,
    ::testing::Values(KeyCase{0x1C0D, KeyAction::Enter, 0}, KeyCase{0x011B, KeyAction::Escape, 0},
                      KeyCase{0x4800, KeyAction::Up, 0}, KeyCase{0x48E0, KeyAction::Up, 0},
                      KeyCase{0x5000, KeyAction::Down, 0}, KeyCase{0x4B00, KeyAction::Left, 0},
                      KeyCase{0x4D00, KeyAction::Right, 0}, KeyCase{0x0F09, KeyAction::Tab, 0},
                      KeyCase{0x0F00, KeyAction::ShiftTab, 0}, KeyCase{0x4700, KeyAction::Home, 0},
                      KeyCase{0x4F00, KeyAction::End, 0}, KeyCase{0x0E08, KeyAction::Backspace, 0},
                      KeyCase{0x5300, KeyAction::Delete, 0}, KeyCase{0x3B00, KeyAction::None, 0},
                      KeyCase{0x1E61, KeyAction::Character, 'a'},
                      KeyCase{0x0082, KeyAction::Character, 0x82},
                      // Code page 437 alpha typed on its own is a character, not a grey key.
                      KeyCase{0x00E0, KeyAction::Character, 0xE0},
                      KeyCase{0x0001, KeyAction::None, 0}));

// Cursors count characters from the start of the text; one equal to the length stands after the
// last character.
struct EditCase {
  const char* start;
  size_t cursor;
  std::vector<Key> keys;
  const char* text;
  size_t finalCursor;
};

// The cast keeps codes above 0x7F positive where char is signed.
Key Char(char c) {
  return {KeyAction::Character, static_cast<uint8_t>(c)};
}
const Key kBack{KeyAction::Backspace};
const Key kDel{KeyAction::Delete};
const Key kLeft{KeyAction::Left};
const Key kRight{KeyAction::Right};
const Key kHome{KeyAction::Home};
const Key kEnd{KeyAction::End};

class LineEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditTest, EditsWithinTheRecordLength) {
  // The limit of 6 is what makes "abcdef" a full field in the cases below.
  LineEdit edit{GetParam().start, GetParam().cursor, 6};
  for (const Key& key : GetParam().keys) {
    // True means that the key belongs to the editor, not that the text changed: Del at the end and
    // typing into a full field also give true.
    EXPECT_TRUE(edit.Apply(key));
  }
  EXPECT_EQ(edit.text, GetParam().text);
  EXPECT_EQ(edit.cursor, GetParam().finalCursor);
}

// Keys apply in order, each to the result of the one before. In the case with two typed letters,
// Backspace makes "abcde", 'x' fills it to "abcdex" with the cursor at 6, and 'y' no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditTest,
    ::testing::Values(EditCase{"abc", 3, {Char('d')}, "abcd", 4},         // typed at the end
                      EditCase{"abc", 3, {kHome, Char('X')}, "Xabc", 1},  // inserted, not overtyped
                      EditCase{"abc", 3, {kLeft, kBack}, "ac", 1},        // Backspace before cursor
                      EditCase{"abc", 3, {kHome, kDel, kDel}, "c", 0},    // Del at the cursor
                      EditCase{"abc", 3, {kDel, kRight}, "abc", 3},       // nothing after the end
                      EditCase{"abc", 3, {kHome, kBack, kLeft}, "abc", 0},  // nothing before start
                      EditCase{"abcdef", 6, {Char('g')}, "abcdef", 6},      // full: typing ignored
                      EditCase{"abcdef", 6, {kHome, Char('g')}, "abcdef", 0},  // also in the middle
                      EditCase{"abcdef", 6, {kBack, Char('x'), Char('y')}, "abcdex", 6},
                      EditCase{"", 0, {Char('a'), kHome, kEnd, Char('b')}, "ab", 2},
                      EditCase{"abc", 99, {Char('d')}, "abcd", 4}));  // a stale cursor clamps

TEST(LineEdit, LeavesNavigationKeysToTheForm) {
  LineEdit edit{"abc", 3, 29};
  for (KeyAction action : {KeyAction::Enter, KeyAction::Escape, KeyAction::Up, KeyAction::Down,
                           KeyAction::Tab, KeyAction::ShiftTab, KeyAction::None}) {
    EXPECT_FALSE(edit.Apply({action}));
  }
  // Refused keys must leave the text as it was, since the caller still has to use it.
  EXPECT_EQ(edit.text, "abc");
}

}  // namespace
}  // namespace tess::toolkit

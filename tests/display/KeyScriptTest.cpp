/*
 * Checks the parser that turns a key script, made of key names and quoted text, into a list of
 * 16-bit key codes, and the loader that takes the script from a file or from the setting itself.
 * Parsing tests compare the whole key list, or the exact error with its line and column. The file
 * tests share a fixture that writes the script into a test folder first and then passes its path
 * to the loader, whose errors have the same form as the parser's.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "TestFolder.h"
#include "display/KeyScript.h"

namespace tess::display {
namespace {

using Keys = std::vector<uint16_t>;

TEST(KeyScript, ParsesNamesAndTextSeparatedByBlanksAndNewLines) {
  struct Case {
    const char* script;
    Keys keys;
  };
  // Names give BIOS codes, while quoted text gives one code page 437 value for each character, so
  // the two bytes C3 AD become the single key 0xA1. Blanks count only inside quotes. One literal
  // is split before its last "a" because C++ would otherwise read that letter as a further digit
  // of the hex escape.
  const Case cases[] = {
      {"", {}},
      {"  \n\t ", {}},
      {"Enter", {0x1C0D}},
      {"Down Down\nEnter\r\nEsc", {0x5000, 0x5000, 0x1C0D, 0x011B}},
      {"\"ab\"", {'a', 'b'}},
      {"Tab \"Cl\xC3\xADnica Pe\xC3\xB1"
       "a\" Enter",
       {0x0F09, 'C', 'l', 0xA1, 'n', 'i', 'c', 'a', ' ', 'P', 'e', 0xA4, 'a', 0x1C0D}},
      {"\"say \\\"hi\\\" \\\\ \"", {'s', 'a', 'y', ' ', '"', 'h', 'i', '"', ' ', '\\', ' '}},
      {"\"\"", {}},
      {"\"  \"", {' ', ' '}},
      {"\"\xE2\x95\x94\"", {0xC9}},  // box drawing types its code page character
      {"F10 ShiftTab Del Backspace", {0x4400, 0x0F00, 0x5300, 0x0E08}},
  };
  for (const Case& c : cases) {
    Keys keys;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(c.script, keys, error)) << c.script << ": " << error;
    EXPECT_EQ(keys, c.keys) << c.script;
  }
}

TEST(KeyScript, ReportsWhatIsWrongAndWhere) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Columns start at 1 and count bytes, not characters: in the last case the quote is column 1,
  // the two-byte letter fills 2 and 3, and the refused character stands at 4. An unclosed text is
  // reported at its opening quote, a bad escape at its backslash.
  const Case cases[] = {
      {"Enter Entr", "TESS_KEYS: line 1, column 7: unknown key name \"Entr\""},
      {"Down\n  enter", "TESS_KEYS: line 2, column 3: unknown key name \"enter\""},
      {"Enter \"abc", "TESS_KEYS: line 1, column 7: text in quotes is not closed"},
      {"\"abc\nEnter\"", "TESS_KEYS: line 1, column 1: text in quotes is not closed on its line"},
      {"\"a\\nb\"", "TESS_KEYS: line 1, column 3: only \\\" and \\\\ may follow a backslash"},
      {"\"a\\", "TESS_KEYS: line 1, column 3: only \\\" and \\\\ may follow a backslash"},
      {"Enter\"a\"", "TESS_KEYS: line 1, column 6: a blank or a new line must follow"},
      {"\"a\"Enter", "TESS_KEYS: line 1, column 4: a blank or a new line must follow"},
      {"\"\xE2\x82\xAC\"",
       "TESS_KEYS: line 1, column 2: character with no code page 437 form (or not UTF-8) in text"},
      {"\"a\tb\"", "TESS_KEYS: line 1, column 3: a control character cannot be typed"},
      {"\"\xC3\xA9\xC2\xA7\"",
       "TESS_KEYS: line 1, column 4: character that cannot be typed (a "
       "control code on the keyboard) in text"},
  };
  for (const Case& c : cases) {
    Keys keys;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, keys, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
    // A failed parse hands out no partial list: in "Enter Entr" the first name is valid, yet its
    // key must not appear.
    EXPECT_TRUE(keys.empty()) << c.script;
  }
}

class KeyScriptFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& contents) {
    tess::testing::WriteHostFile(folder_.HostFile(name), contents);
    return folder_.HostFile(name);
  }
  // The test framework builds a new fixture object for each test, so files written by one test go
  // into that test's own folder object.
  tess::testing::TestFolder folder_;
};

TEST_F(KeyScriptFile, AnExistingFileIsReadElseTheSettingIsTheScript) {
  // The three leading bytes are the UTF-8 byte order mark, which must be skipped or the first name
  // would not be recognised. The literal ends after them because the "D" of "Down" is also a hex
  // digit and would extend the escape.
  const std::string path = Write("keys.txt",
                                 "\xEF\xBB\xBF"
                                 "Down\nEnter\n\"x\"\n");
  Keys keys;
  std::string error;
  ASSERT_TRUE(LoadKeyScript(path, keys, error)) << error;
  EXPECT_EQ(keys, (Keys{0x5000, 0x1C0D, 'x'}));

  // The same vector is passed again on purpose: the new keys must replace those of the first load,
  // not follow them.
  ASSERT_TRUE(LoadKeyScript("Up Enter", keys, error)) << error;
  EXPECT_EQ(keys, (Keys{0x4800, 0x1C0D}));

  // A path that does not exist is taken as keys, and so it is an unknown name.
  const std::string missing = folder_.HostFile("missing.txt");
  EXPECT_FALSE(LoadKeyScript(missing, keys, error));
  EXPECT_NE(error.find("unknown key name"), std::string::npos) << error;
}

TEST_F(KeyScriptFile, ErrorsInAFileNameTheirLine) {
  const std::string path = Write("bad.txt", "Enter\nDown\nEnterr\n");
  Keys keys;
  std::string error;
  EXPECT_FALSE(LoadKeyScript(path, keys, error));
  EXPECT_EQ(error, "TESS_KEYS: line 3, column 1: unknown key name \"Enterr\"");
}

TEST_F(KeyScriptFile, AHugeFileIsRefused) {
  // 2 << 20 is 2,097,152 bytes, twice the limit. The content is nothing but blanks, which would
  // parse as an empty script, so only the size can cause the refusal.
  const std::string path = Write("huge.txt", std::string(2 << 20, ' '));
  Keys keys;
  std::string error;
  EXPECT_FALSE(LoadKeyScript(path, keys, error));
  EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
}

}  // namespace
}  // namespace tess::display

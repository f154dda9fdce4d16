#include <gtest/gtest.h>

#include "Cp437Reference.h"
#include "display/CodePage437.h"

namespace tess::display {
namespace {

TEST(CodePage437, UpperHalfMatchesPythonsCodec) {
  for (int c = 0x80; c < 0x100; ++c) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(c)), kCp437UpperHalfReference[c - 0x80])
        << "character 0x" << std::hex << c;
  }
}

TEST(CodePage437, LowerHalfIsAsciiWithScreenFormsForControls) {
  for (int c = 0x20; c < 0x7F; ++c) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(c)), static_cast<char32_t>(c));
  }
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');  // smiling face
  EXPECT_EQ(Cp437ToUnicode(0x0A), U'\u25D9');  // inverse white circle
  EXPECT_EQ(Cp437ToUnicode(0x10), U'\u25BA');
  EXPECT_EQ(Cp437ToUnicode(0x1F), U'\u25BC');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');  // house
}

TEST(CodePage437, AllCharactersRoundTripThroughUtf8) {
  std::string all;
  for (int c = 1; c < 0x100; ++c) {
    all.push_back(static_cast<char>(c));
  }
  const std::string utf8 = Cp437ToUtf8(all);
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(utf8, back));
  EXPECT_EQ(back, all);
  // The 255 forms are distinct, so the inverse is well defined.
  for (int c = 1; c < 0x100; ++c) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c))), c);
  }
}

TEST(CodePage437, ProgramTextsBecomeTheirUtf8) {
  EXPECT_EQ(Cp437ToUtf8("Men\xA3 Cl\xA1nica \xA4 \xC9\xCD\xBB"), "Menú Clínica ñ ╔═╗");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\0", 1)), std::string(1, '\0'));
}

TEST(CodePage437, Utf8WithoutACodePageFormIsRefused) {
  struct Case {
    const char* text;
    size_t badPosition;
  };
  const Case cases[] = {
      {"ab\xE2\x82\xAC", 2},    // the euro sign has no form
      {"\xC3", 0},              // cut short
      {"x\xC0\xAF", 1},         // overlong '/'
      {"\xED\xA0\x80", 0},      // a surrogate
      {"ok\xFF", 2},            // no UTF-8 at all
      {"\xF0\x9F\x98\x80", 0},  // an emoji
  };
  for (const Case& c : cases) {
    std::string out;
    size_t bad = 99;
    EXPECT_FALSE(Utf8ToCp437(c.text, out, &bad)) << c.text;
    EXPECT_EQ(bad, c.badPosition) << c.text;
  }
}

TEST(CodePage437, AnsiInputTranslatesExactlyTheElevenLetters) {
  // Windows-1252 value -> code page 437 value.
  const std::pair<int, int> translated[] = {
      {0xE9, 0x82}, {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3}, {0xF1, 0xA4},
      {0xD1, 0xA5}, {0xFC, 0x81}, {0xDC, 0x9A}, {0xE7, 0x87}, {0xC7, 0x80},
  };
  int changed = 0;
  for (int c = 0; c < 0x100; ++c) {
    const uint8_t out = AnsiToCp437(static_cast<uint8_t>(c));
    if (out != c) {
      ++changed;
    }
  }
  EXPECT_EQ(changed, 11);
  for (auto [ansi, cp437] : translated) {
    EXPECT_EQ(AnsiToCp437(static_cast<uint8_t>(ansi)), cp437) << std::hex << ansi;
    // The translation lands on the same letter, read through the two code pages.
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(cp437)), static_cast<char32_t>(ansi));
  }
  EXPECT_EQ(AnsiToCp437(0xC9), 0xC9);  // É passes unchanged
  EXPECT_EQ(AnsiToCp437('a'), 'a');
}

}  // namespace
}  // namespace tess::display

#include <gtest/gtest.h>

#include "toolkit/Font.h"
#include "toolkit/FontData.h"

namespace tess::toolkit {
namespace {

bool SameGlyph(const Font& font, uint8_t a, uint8_t b) {
  for (int row = 0; row < kCellHeight; ++row) {
    if (font.Glyph(a)[row] != font.Glyph(b)[row]) {
      return false;
    }
  }
  return true;
}

TEST(Font, EveryPrintableCharacterHasAGlyph) {
  const Font font;
  for (int code = 0; code < 256; ++code) {
    // NUL, the blank and the no-break space are the only characters without ink.
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(font.IsBlank(static_cast<uint8_t>(code)), blank)
        << "character 0x" << std::hex << code;
  }
}

struct Distinct {
  uint8_t character;
  uint8_t plain;
};

class AccentedLetterTest : public ::testing::TestWithParam<Distinct> {};

TEST_P(AccentedLetterTest, DiffersFromItsPlainForm) {
  EXPECT_FALSE(SameGlyph(Font(), GetParam().character, GetParam().plain));
}

// The Spanish letters of the program's texts, and double box lines against single ones.
INSTANTIATE_TEST_SUITE_P(Cases, AccentedLetterTest,
                         ::testing::Values(Distinct{0xA0, 'a'}, Distinct{0x82, 'e'},
                                           Distinct{0xA1, 'i'}, Distinct{0xA2, 'o'},
                                           Distinct{0xA3, 'u'}, Distinct{0xA4, 'n'},
                                           Distinct{0xA5, 'N'}, Distinct{0x81, 'u'},
                                           Distinct{0x90, 'E'}, Distinct{0xA8, '?'},
                                           Distinct{0xAD, '!'}, Distinct{0xC9, 0xDA},
                                           Distinct{0xCD, 0xC4}, Distinct{0xBA, 0xB3}));

TEST(Font, GlyphsAreTheCompiledTable) {
  const Font font;
  EXPECT_EQ(font.Glyph('A'), kFontGlyphs[static_cast<uint8_t>('A')]);
  // A full block fills every pixel of its cell.
  for (int row = 0; row < kCellHeight; ++row) {
    EXPECT_EQ(font.Glyph(0xDB)[row], 0xFF);
  }
}

TEST(Font, OnlyTheCompiledCellSizeOpens) {
  EXPECT_NE(OpenFont(8, 14), nullptr);
  EXPECT_EQ(OpenFont(8, 16), nullptr);
  EXPECT_EQ(OpenFont(0, 0), nullptr);
}

}  // namespace
}  // namespace tess::toolkit

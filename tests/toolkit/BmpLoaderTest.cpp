/*
 * Feeds bitmap files to LoadBmp and checks both the pixels it returns and the input it refuses.
 * ReadFixture loads a file into memory, and the tests pass those bytes on whole, cut short or
 * damaged. The good files hold one picture, so a single table, kPicture, serves as the expected
 * result for each of them. A null result means refusal. The tests that cut and damage files rely
 * on the sanitizers to catch bad reads, since a wrong read need not change the result.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/BmpLoader.h"
#include "toolkit/Colour.h"

namespace tess::toolkit {
namespace {

// A missing file records a failure but doesn't stop the test: the caller gets an empty vector.
// Callers that index into the bytes must therefore check the size first.
std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::string path = std::string(TESS_TOOLKIT_TEST_DATA) + "/" + name;
#if defined(_WIN32)
  path = "Z:" + path;  // under Wine the build tree is on drive Z:
#endif
  // Binary mode matters on Windows, where text mode would turn CR LF pairs into LF and shift the
  // pixel data.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
  uint8_t r, g, b;
};

// The picture of data/make_bitmaps.sh, top row first.
const Rgb kPicture[3][5] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}},
    {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {128, 64, 32}, {8, 16, 248}},
    {{0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 0, 0}},
};

class GoodBitmapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GoodBitmapTest, ReadsEveryPixelInPlace) {
  const std::vector<uint8_t> bytes = ReadFixture(GetParam());
  std::string error;
  const auto image = LoadBmp(bytes.data(), bytes.size(), &error);
  ASSERT_NE(image, nullptr) << error;
  // The sizes are fatal checks because the loops below call At for 5 by 3 pixels whatever the
  // image holds.
  ASSERT_EQ(image->Width(), 5);
  ASSERT_EQ(image->Height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const Rgb& rgb = kPicture[y][x];
      // Both sides are 565 values, so differences in the low bits that 565 drops don't count.
      EXPECT_EQ(image->At(x, y), Rgb565(rgb.r, rgb.g, rgb.b))
          << GetParam() << " at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GoodBitmapTest,
                         ::testing::Values("rgb24.bmp", "topdown24.bmp", "palette4.bmp",
                                           "palette8.bmp", "argb32.bmp"));

class BadBitmapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadBitmapTest, IsRefusedWithAReason) {
  const std::vector<uint8_t> bytes = ReadFixture(GetParam());
  // Without this check a missing fixture would pass, as empty input is refused too.
  ASSERT_FALSE(bytes.empty());
  std::string error;
  EXPECT_EQ(LoadBmp(bytes.data(), bytes.size(), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadBitmapTest,
                         ::testing::Values("truncated24.bmp", "truncated_header.bmp",
                                           "absurd_size.bmp", "offset_past_end.bmp",
                                           "absurd_palette.bmp", "make_bitmaps.sh"));

TEST(BmpLoader, EveryCutOfAGoodFileIsRefusedOrRead) {
  // Under the sanitizers a read past the bytes given would stop the test.
  for (const char* name : {"rgb24.bmp", "palette8.bmp", "argb32.bmp"}) {
    const std::vector<uint8_t> bytes = ReadFixture(name);
    for (size_t size = 0; size < bytes.size(); ++size) {
      // The copy has exactly the cut length, so the sanitizers see its true end. Passing the full
      // buffer with a smaller size would hide an overread.
      const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
      EXPECT_EQ(LoadBmp(cut.data(), cut.size()), nullptr) << name << " cut to " << size;
    }
  }
}

TEST(BmpLoader, CorruptedHeadersNeverReadOutOfBounds) {
  // Fixed-seed byte damage in the headers and palette; under the sanitizers any read past the
  // buffer or oversized allocation fails the test. What loads must stay within the limits.
  std::mt19937 random(20231114);
  for (const char* name : {"rgb24.bmp", "palette8.bmp", "palette4.bmp", "argb32.bmp"}) {
    const std::vector<uint8_t> good = ReadFixture(name);
    ASSERT_GT(good.size(), 60u);
    for (int round = 0; round < 4000; ++round) {
      std::vector<uint8_t> bytes = good;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int flip = 0; flip < flips; ++flip) {
        // Damage stays in the first 140 bytes. A position can be hit twice or get its old value
        // back, so some rounds may still load.
        const size_t at = random() % std::min<size_t>(bytes.size(), 140);
        bytes[at] = static_cast<uint8_t>(random());
      }
      const auto image = LoadBmp(bytes.data(), bytes.size());
      if (image != nullptr) {
        EXPECT_GT(image->Width(), 0);
        EXPECT_LE(image->Width(), kMaxBitmapSide);
        EXPECT_GT(image->Height(), 0);
        EXPECT_LE(image->Height(), kMaxBitmapSide);
        // Nothing can be larger than the bytes it was read from allow.
        EXPECT_LE(static_cast<uint64_t>(image->Width()) * image->Height(), bytes.size() * 8);
      }
    }
  }
}

TEST(BmpLoader, NullAndEmptyInput) {
  EXPECT_EQ(LoadBmp(nullptr, 100), nullptr);
  const uint8_t nothing[1] = {0};
  EXPECT_EQ(LoadBmp(nothing, 0), nullptr);
}

TEST(BmpLoader, RefusesCompressedAndZeroSizedImages) {
  std::vector<uint8_t> bytes = ReadFixture("rgb24.bmp");
  // The writes below reach index 30, inside the 54 bytes of file and info header.
  ASSERT_GT(bytes.size(), 54u);
  std::vector<uint8_t> rle = bytes;
  rle[30] = 1;  // BI_RLE8
  EXPECT_EQ(LoadBmp(rle.data(), rle.size()), nullptr);
  std::vector<uint8_t> flat = bytes;
  flat[22] = flat[23] = flat[24] = flat[25] = 0;  // height 0
  EXPECT_EQ(LoadBmp(flat.data(), flat.size()), nullptr);
  std::vector<uint8_t> negativeWidth = bytes;
  // Width is little-endian in bytes 18 to 21, so 0x80 in the last one sets the sign bit: 5 becomes
  // 0x80000005, a negative number.
  negativeWidth[21] = 0x80;
  EXPECT_EQ(LoadBmp(negativeWidth.data(), negativeWidth.size()), nullptr);
}

}  // namespace
}  // namespace tess::toolkit

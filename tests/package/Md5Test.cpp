/*
 * Checks Md5 against known digests and against itself. The known-answer tests go through DigestOf,
 * which hashes the whole text in one Digest call and spells the 16 bytes as hex. The padding test
 * takes that one-call result as its reference and compares it with the same bytes fed to Update in
 * pieces and closed by Final.
 */
#include "package/Md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tess {
namespace {

// Writes the high four bits of each byte first and keeps leading zeros, so 0x0c becomes "0c" and
// 16 bytes make 32 characters.
std::string Hex(const uint8_t* bytes, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::string DigestOf(const std::string& text) {
  uint8_t digest[16];
  Md5::Digest(text.data(), text.size(), digest);
  return Hex(digest, 16);
}

struct Rfc1321Case {
  const char* message;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Rfc1321Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321Suite) {
  for (const Rfc1321Case& c : kRfc1321Suite) {
    EXPECT_EQ(DigestOf(c.message), c.digest) << '"' << c.message << '"';
  }
}

// Lengths around the 56-byte padding limit and the 64-byte block are where padding goes wrong.
TEST(Md5, PaddingBoundariesMatchPiecewiseFeeding) {
  std::string data;
  for (int i = 0; i < 300; ++i) {
    // The cast keeps the low eight bits. As 7 is odd, the values repeat only after 256 bytes, so a
    // block used twice or out of order would change the digest.
    data += static_cast<char>(i * 7 + 3);
  }
  for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
    uint8_t whole[16];
    Md5::Digest(data.data(), length, whole);
    for (size_t step : {1u, 3u, 63u, 64u}) {
      Md5 md5;
      for (size_t at = 0; at < length; at += step) {
        // The last piece is cut to what is left: length 65 with step 63 feeds 63 bytes and then 2.
        md5.Update(data.data() + at, std::min(step, length - at));
      }
      uint8_t pieces[16];
      md5.Final(pieces);
      EXPECT_EQ(Hex(pieces, 16), Hex(whole, 16)) << "length " << length << " step " << step;
    }
  }
}

TEST(Md5, MillionAs) {
  const std::string data(1000000, 'a');
  EXPECT_EQ(DigestOf(data), "7707d6ae4e027c70eea2a935c2296f21");
}

}  // namespace
}  // namespace tess

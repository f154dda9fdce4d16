#include "package/Blowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace tess {
namespace {

// The upper 32 bits of plain and cipher are the left word, the lower 32 bits the right one.
struct EcbVector {
  uint64_t key;
  uint64_t plain;
  uint64_t cipher;
};

// The algorithm author's published ECB test vectors (8-byte keys, big-endian halves).
const EcbVector kEcbVectors[] = {
    {0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
    {0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
    {0x1111111111111111, 0x1111111111111111, 0x2466DD878B963C9D},
    {0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096},
    {0x1111111111111111, 0x0123456789ABCDEF, 0x7D0CC630AFDA1EC7},
    {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
    {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x59C68245EB05282B},
    {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0xB1B8CC0B250F09A0},
    {0x07A1133E4A0B2686, 0x0248D43806F67172, 0x1730E5778BEA1DA4},
    {0x3849674C2602319E, 0x51454B582DDF440A, 0xA25E7856CF2651EB},
    {0x04B915BA43FEB5B6, 0x42FD443059577FA2, 0x353882B109CE8F1A},
    {0x0113B970FD34F2CE, 0x059B5E0851CF143A, 0x48F4D0884C379918},
    {0x0170F175468FB5E6, 0x0756D8E0774761D2, 0x432193B78951FC98},
    {0x43297FAD38E373FE, 0x762514B829BF486A, 0x13F04154D69D1AE5},
    {0x07A7137045DA2A16, 0x3BDD119049372802, 0x2EEDDA93FFD39C79},
    {0x04689104C2FD3B2F, 0x26955F6835AF609A, 0xD887E0393C2DA6E3},
    {0x37D06BB516CB7546, 0x164D5E404F275232, 0x5F99D04F5B163969},
    {0x1F08260D1AC2465E, 0x6B056E18759F5CCA, 0x4A057A3B24D3977B},
    {0x584023641ABA6176, 0x004BD6EF09176062, 0x452031C1E4FADA8E},
    {0x025816164629B007, 0x480D39006EE762F2, 0x7555AE39F59B87BD},
    {0x49793EBC79B3258F, 0x437540C8698F3CFA, 0x53C55F9CB49FC019},
    {0x4FB05E1515AB73A7, 0x072D43A077075292, 0x7A8E7BFA937E89A3},
    {0x49E95D6D4CA229BF, 0x02FE55778117F12A, 0xCF9C5D7A4986ADB5},
    {0x018310DC409B26D6, 0x1D9D5C5018F728C2, 0xD1ABB290658BC778},
    {0x1C587F1C13924FEF, 0x305532286D6F295A, 0x55CB3774D13EF201},
    {0x0101010101010101, 0x0123456789ABCDEF, 0xFA34EC4847B268B2},
    {0x1F1F1F1F0E0E0E0E, 0x0123456789ABCDEF, 0xA790795108EA3CAE},
    {0xE0FEE0FEF1FEF1FE, 0x0123456789ABCDEF, 0xC39E072D9FAC631D},
    {0x0000000000000000, 0xFFFFFFFFFFFFFFFF, 0x014933E0CDAFF6E4},
    {0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0xF21E9A77B71C49BC},
    {0x0123456789ABCDEF, 0x0000000000000000, 0x245946885754369A},
    {0xFEDCBA9876543210, 0xFFFFFFFFFFFFFFFF, 0x6B5C5A9C5D9E0A5A},
};

// Spells the number out as key bytes with the highest first, whatever the byte order of the
// machine: for 0x0123456789ABCDEF the shift by 56 gives 0x01 and the last shift, by 0, gives 0xEF.
Blowfish WithKey(uint64_t key) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) {
    bytes[i] = static_cast<uint8_t>(key >> (56 - 8 * i));
  }
  Blowfish cipher;
  cipher.SetKey(bytes, sizeof bytes);
  return cipher;
}

TEST(Blowfish, PublishedEcbVectorsOnTheTwoWords) {
  for (const EcbVector& v : kEcbVectors) {
    const Blowfish cipher = WithKey(v.key);
    uint32_t left = static_cast<uint32_t>(v.plain >> 32);
    uint32_t right = static_cast<uint32_t>(v.plain);
    cipher.EncryptWords(left, right);
    EXPECT_EQ((static_cast<uint64_t>(left) << 32) | right, v.cipher) << std::hex << v.key;
    // Decryption starts from the words just produced, so it checks the way back as well as the
    // table.
    cipher.DecryptWords(left, right);
    EXPECT_EQ((static_cast<uint64_t>(left) << 32) | right, v.plain) << std::hex << v.key;
  }
}

// The schedule of the last key is kept per thread: keying once more with the same key (a hit),
// and going back to a key after another (a miss), both give the published results.
TEST(Blowfish, KeyingAgainWithTheSameOrAnotherKeyKeepsThePublishedResults) {
  const size_t count = std::size(kEcbVectors);
  // The second round returns to the first vector after the last, so every key is also used again
  // after all the others.
  for (size_t i = 0; i < 2 * count; ++i) {
    const EcbVector& v = kEcbVectors[i % count];
    // Adding count before taking 1 away keeps the unsigned index from wrapping below zero: for i =
    // 0 it gives count - 1, the last vector.
    const EcbVector& before = kEcbVectors[(i + count - 1) % count];
    // The same key twice, then the previous vector's key, then back again: a repeat followed by
    // two changes.
    for (const EcbVector* wanted : {&v, &v, &before, &v}) {
      // Each step makes a new object, so a schedule can be reused only through what the thread
      // keeps, not through the object.
      const Blowfish cipher = WithKey(wanted->key);
      uint32_t left = static_cast<uint32_t>(wanted->plain >> 32);
      uint32_t right = static_cast<uint32_t>(wanted->plain);
      cipher.EncryptWords(left, right);
      ASSERT_EQ((static_cast<uint64_t>(left) << 32) | right, wanted->cipher)
          << std::hex << wanted->key;
    }
  }
}

// The package format reads each half least significant byte first: the cipher of the first
// vector's block, laid out as the format stores it.
TEST(Blowfish, CbcPacksBlocksLittleEndian) {
  const Blowfish cipher = WithKey(0);
  uint8_t block[8] = {};
  // XOR with an IV of zeros changes nothing, so the result is the bare cipher of the block and can
  // be compared with the vector.
  const uint8_t iv[8] = {};
  cipher.EncryptCbc(block, 8, iv);
  // The left word 0x4EF99745 is stored as 45 97 F9 4E and the right word 0x6198DD78 as 78 DD 98
  // 61.
  const uint8_t expected[8] = {0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61};
  EXPECT_EQ(0, std::memcmp(block, expected, 8));
}

TEST(Blowfish, CbcChainsFromTheIvAndLeavesItAlone) {
  uint8_t key[32];
  for (int i = 0; i < 32; ++i) {
    // The cast keeps the low 8 bits: i = 7 gives 260, stored as 4.
    key[i] = static_cast<uint8_t>(i * 37 + 1);
  }
  Blowfish cipher;
  cipher.SetKey(key, 32);
  const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Both calls get this copy, and iv stays aside as the reference. If encryption wrote its
  // chaining value back, decryption would start from the wrong IV and the last comparison would
  // fail too.
  uint8_t ivCopy[8];
  std::memcpy(ivCopy, iv, 8);

  std::vector<uint8_t> plain(64, 0xAB);  // equal blocks must still encipher differently
  std::vector<uint8_t> data = plain;
  cipher.EncryptCbc(data.data(), data.size(), ivCopy);
  // The first two blocks are equal in the plain text and may differ here only through chaining.
  EXPECT_NE(0, std::memcmp(data.data(), data.data() + 8, 8));
  cipher.DecryptCbc(data.data(), data.size(), ivCopy);
  EXPECT_EQ(data, plain);
  EXPECT_EQ(0, std::memcmp(iv, ivCopy, 8));
}

// Deciphering takes several blocks at a time, enciphering one: every length around those groups,
// in a buffer off a word boundary, comes back as it was, and nothing around it is touched.
TEST(Blowfish, CbcDecipheringUndoesEncipheringAtEveryLengthAndAlignment) {
  uint8_t key[32];
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(i * 53 + 7);
  }
  Blowfish cipher;
  cipher.SetKey(key, 32);
  const uint8_t iv[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  for (size_t blocks = 0; blocks <= 35; ++blocks) {
    for (size_t offset = 0; offset < 4; ++offset) {
      std::vector<uint8_t> plain(8 * blocks);
      for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<uint8_t>(i * 131 + blocks);
      }
      std::vector<uint8_t> buffer(offset + plain.size() + 8, 0xEE);
      uint8_t* data = buffer.data() + offset;
      std::copy(plain.begin(), plain.end(), data);
      cipher.EncryptCbc(data, plain.size(), iv);
      cipher.DecryptCbc(data, plain.size(), iv);
      EXPECT_TRUE(std::equal(plain.begin(), plain.end(), data))
          << blocks << " blocks at " << offset;
      for (size_t i = 0; i < buffer.size(); ++i) {
        if (i < offset || i >= offset + plain.size()) {
          ASSERT_EQ(buffer[i], 0xEE) << blocks << " blocks at " << offset << ", byte " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tess

// Deciphering a payload in chunks on several threads must give the serial CBC's bytes, whatever
// the length, the threads asked for and the threads the pool grants.
#include "package/CbcOnThreads.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "package/WorkChunks.h"
#include "package/WorkerThreads.h"

namespace tess {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Noise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) {
    b = static_cast<uint8_t>(rng());
  }
  return out;
}

struct CbcCase {
  size_t length;
  unsigned threads;
  std::optional<unsigned> granted;  // threads the pool may start; unset: as many as asked
};

TEST(CbcOnThreads, GivesTheSerialBytesForEveryCut) {
  constexpr size_t kChunk = kMinChunkBytes;
  const std::vector<CbcCase> cases = {
      {8, 4, {}},
      {8000, 4, {}},
      {2 * kChunk, 2, {}},
      {2 * kChunk + 8, 2, {}},  // the rounded-up chunks leave the last one short
      {5 * kChunk - 8, 3, {}},
      {13 * kChunk + 24, 15, {}},  // more chunks than threads
      {3 * kChunk + 40, 16, {}},   // more threads than chunks
      {6 * kChunk + 8, 15, 0u},    // no thread granted: the caller does it all
      {6 * kChunk + 8, 15, 1u},
      {4 * kChunk, 1, {}},
      {4 * kChunk, 0, {}},
  };
  uint8_t key[32];
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(i * 53 + 7);
  }
  Blowfish cipher;
  cipher.SetKey(key, sizeof key);
  const uint8_t iv[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  for (const CbcCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.length << " bytes on " << c.threads << " threads, "
                 << (c.granted ? std::to_string(*c.granted) : "all") << " granted");
    const Bytes plain = Noise(c.length, static_cast<uint32_t>(c.length));
    Bytes cipherText = plain;
    cipher.EncryptCbc(cipherText.data(), cipherText.size(), iv);
    Bytes serial = cipherText;
    cipher.DecryptCbc(serial.data(), serial.size(), iv);
    ASSERT_TRUE(serial == plain);
    Bytes split = cipherText;
    {
      std::optional<RefuseThreadsForTesting> refuse;
      if (c.granted) {
        refuse.emplace(*c.granted);
      }
      DecryptCbcOnThreads(cipher, split.data(), split.size(), iv, c.threads);
    }
    EXPECT_TRUE(split == plain);
  }
}

TEST(CbcOnThreads, LeavesTheIvAlone) {
  Blowfish cipher;
  const uint8_t key[32] = {1};
  cipher.SetKey(key, sizeof key);
  const uint8_t iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes data = Noise(4 * kMinChunkBytes, 3);
  DecryptCbcOnThreads(cipher, data.data(), data.size(), iv, 4);
  EXPECT_EQ(Bytes(iv, iv + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace tess

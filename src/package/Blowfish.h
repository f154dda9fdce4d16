// Blowfish (16 rounds, the published pi tables) with the package format's block packing: each
// 8-byte block is two 32-bit little-endian words, bytes 0-3 the left half. CBC chaining.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess {

class Blowfish {
 public:
  static constexpr size_t kKeyLength = 32;

  // Key schedule over `length` key bytes (the package format always uses 32). The last schedule
  // of each thread is kept, so keying again with the same key is a copy.
  void SetKey(const uint8_t* key, size_t length);

  // The cipher on the two halves, as in the published algorithm and its test vectors.
  void EncryptWords(uint32_t& left, uint32_t& right) const;
  void DecryptWords(uint32_t& left, uint32_t& right) const;

  // CBC over `length` bytes in place; length must be a multiple of 8. `iv` is not changed.
  void EncryptCbc(uint8_t* data, size_t length, const uint8_t iv[8]) const;
  void DecryptCbc(uint8_t* data, size_t length, const uint8_t iv[8]) const;

 private:
  void MakeSchedule(const uint8_t* key, size_t length);
  uint32_t F(uint32_t x) const;
  uint32_t p_[18];
  uint32_t s_[4][256];
};

}  // namespace tess

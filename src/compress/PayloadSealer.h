// The last two steps of a payload, Blowfish-CBC then MD5 over the enciphered bytes, done in place
// and in pieces: a payload's bzip2 stream can be enciphered block by block as it is spliced,
// while its later blocks are still being compressed, instead of in one pass at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/Blowfish.h"
#include "package/Md5.h"

namespace tess {

class PayloadSealer {
 public:
  PayloadSealer(const uint8_t key[32], const uint8_t iv[8]);

  // Enciphers in place the whole 8-byte units of bytes[sealed, ready) not yet enciphered; the
  // bytes below `ready` must not change afterwards. `bytes` may move between calls.
  void Seal(uint8_t* bytes, size_t ready);
  // Forgets what was sealed, for a body that replaces the one being sealed.
  void Restart();
  // Frames the body `payload` holds (zero padding to a multiple of 8 with its length in the last
  // four bytes), enciphers the rest and gives the digest of the whole enciphered payload.
  void Finish(std::vector<uint8_t>& payload, uint8_t digest[16]);

  size_t Sealed() const { return sealed_; }

 private:
  Blowfish cipher_;
  uint8_t iv_[8];
  uint8_t chain_[8];  // the last enciphered unit, or the IV before the first
  Md5 digest_;
  size_t sealed_ = 0;
};

}  // namespace tess

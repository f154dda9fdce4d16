/*
 * Chain, digest and offset carry over from one Seal call to the next, so however the payload is
 * split the result is the same; Finish seals the remainder and closes the digest.
 */
#include "compress/PayloadSealer.h"

#include <cstring>

#include "package/LittleEndian.h"

namespace tess {

PayloadSealer::PayloadSealer(const uint8_t key[32], const uint8_t iv[8]) {
  cipher_.SetKey(key, Blowfish::kKeyLength);
  std::memcpy(iv_, iv, sizeof iv_);
  Restart();
}

void PayloadSealer::Restart() {
  std::memcpy(chain_, iv_, sizeof chain_);
  digest_ = Md5();
  sealed_ = 0;
}

void PayloadSealer::Seal(uint8_t* bytes, size_t ready) {
  // Rounds down to whole cipher units: with 21 bytes ready, 16 are enciphered and 5 wait for a
  // later call.
  const size_t end = ready / 8 * 8;
  if (end <= sealed_) {
    return;
  }
  uint8_t* from = bytes + sealed_;
  const size_t length = end - sealed_;
  cipher_.EncryptCbc(from, length, chain_);
  std::memcpy(chain_, bytes + end - 8, sizeof chain_);
  digest_.Update(from, length);
  sealed_ = end;
}

void PayloadSealer::Finish(std::vector<uint8_t>& payload, uint8_t digest[16]) {
  const size_t body = payload.size();
  // Leaves room for the length field, then rounds up: a body of 12 bytes gives 16, one of 13 gives
  // 24.
  const size_t padded = (body + 4 + 7) / 8 * 8;
  payload.resize(padded, 0);
  StoreLe32(payload.data() + padded - 4, static_cast<uint32_t>(body));
  Seal(payload.data(), padded);
  digest_.Final(digest);
}

}  // namespace tess

#include "package/Blowfish.h"

#include <cstring>

#include "package/BlowfishTables.h"
#include "package/LittleEndian.h"

namespace tess {

// Each byte of x, highest first, indexes its own box; the additions must wrap modulo 2^32, as
// uint32_t does.
uint32_t Blowfish::F(uint32_t x) const {
  return ((s_[0][x >> 24] + s_[1][(x >> 16) & 255]) ^ s_[2][(x >> 8) & 255]) + s_[3][x & 255];
}

namespace {

// The last schedule made on this thread. Every payload of a package file carries the same key,
// and the schedule (521 encipherments) costs more than deciphering a small payload, so it is
// made once and copied after.
struct LastSchedule {
  bool valid = false;
  size_t length = 0;
  uint8_t key[56] = {};  // the longest key Blowfish takes
  uint32_t p[18] = {};
  uint32_t s[4][256] = {};
};

thread_local LastSchedule lastSchedule;

}  // namespace

void Blowfish::SetKey(const uint8_t* key, size_t length) {
  LastSchedule& last = lastSchedule;
  // Bounds the copy into last.key to its 56 bytes; an empty or longer key is scheduled anew and
  // leaves the kept schedule alone.
  const bool cacheable = length > 0 && length <= sizeof last.key;
  if (cacheable && last.valid && last.length == length && std::memcmp(last.key, key, length) == 0) {
    std::memcpy(p_, last.p, sizeof p_);
    std::memcpy(s_, last.s, sizeof s_);
    return;
  }
  MakeSchedule(key, length);
  if (cacheable) {
    last.valid = true;
    last.length = length;
    std::memcpy(last.key, key, length);
    std::memcpy(last.p, p_, sizeof p_);
    std::memcpy(last.s, s_, sizeof s_);
  }
}

void Blowfish::MakeSchedule(const uint8_t* key, size_t length) {
  std::memcpy(p_, blowfish_tables::kInitialP, sizeof p_);
  std::memcpy(s_, blowfish_tables::kInitialS, sizeof s_);
  size_t next = 0;
  for (uint32_t& word : p_) {
    uint32_t keyWord = 0;
    for (int i = 0; i < 4; ++i) {
      // The key repeats until all 18 words are mixed: 72 bytes, so a 32-byte key is used twice
      // plus its first 8 bytes.
      keyWord = (keyWord << 8) | (length > 0 ? key[next] : 0);
      next = length > 0 ? (next + 1) % length : 0;
    }
    word ^= keyWord;
  }
  // Each encipherment starts from the previous result and replaces the next two subkeys.
  uint32_t left = 0;
  uint32_t right = 0;
  // EncryptWords reads the tables being replaced here, so the order matters: 9 encipherments fill
  // p_, then 512 fill s_.
  for (int i = 0; i < 18; i += 2) {
    EncryptWords(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (int i = 0; i < 256; i += 2) {
      EncryptWords(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

void Blowfish::EncryptWords(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  for (int i = 0; i < 16; i += 2) {
    l ^= p_[i];
    r ^= F(l);
    r ^= p_[i + 1];
    l ^= F(r);
  }
  // The loop does two rounds per pass without swapping halves, so they cross over here with the
  // last two subkeys.
  left = r ^ p_[17];
  right = l ^ p_[16];
}

void Blowfish::DecryptWords(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  // The same rounds with the subkeys taken backwards, 17 down to 2, leaving 1 and 0 for the end.
  for (int i = 17; i > 1; i -= 2) {
    l ^= p_[i];
    r ^= F(l);
    r ^= p_[i - 1];
    l ^= F(r);
  }
  left = r ^ p_[0];
  right = l ^ p_[1];
}

void Blowfish::EncryptCbc(uint8_t* data, size_t length, const uint8_t iv[8]) const {
  uint32_t prevLeft = LoadLe32(iv);
  uint32_t prevRight = LoadLe32(iv + 4);
  for (size_t at = 0; at + 8 <= length; at += 8) {
    uint32_t left = LoadLe32(data + at) ^ prevLeft;
    uint32_t right = LoadLe32(data + at + 4) ^ prevRight;
    EncryptWords(left, right);
    StoreLe32(data + at, left);
    StoreLe32(data + at + 4, right);
    prevLeft = left;
    prevRight = right;
  }
}

namespace {

// CBC deciphering of one block needs only the cipher blocks, so kLanes blocks go through the
// rounds side by side: their table loads overlap instead of waiting on one another. Deciphers
// them in place, chained to the cipher block before them (prev), which becomes the last of them.
template <size_t kLanes>
void DecryptLanes(const uint32_t (&p)[18], const uint32_t (&s)[4][256], uint8_t* data,
                  uint32_t& prevLeft, uint32_t& prevRight) {
  const auto f = [&s](uint32_t x) {
    return ((s[0][x >> 24] + s[1][(x >> 16) & 255]) ^ s[2][(x >> 8) & 255]) + s[3][x & 255];
  };
  uint32_t l[kLanes];
  uint32_t r[kLanes];
  for (size_t k = 0; k < kLanes; ++k) {
    l[k] = LoadLe32(data + 8 * k);
    r[k] = LoadLe32(data + 8 * k + 4);
  }
  const uint32_t lastLeft = l[kLanes - 1];
  const uint32_t lastRight = r[kLanes - 1];
  uint32_t chainLeft[kLanes];
  uint32_t chainRight[kLanes];
  chainLeft[0] = prevLeft;
  chainRight[0] = prevRight;
  for (size_t k = 1; k < kLanes; ++k) {
    chainLeft[k] = l[k - 1];
    chainRight[k] = r[k - 1];
  }
  for (int i = 17; i > 1; i -= 2) {
    for (size_t k = 0; k < kLanes; ++k) {
      l[k] ^= p[i];
      r[k] ^= f(l[k]) ^ p[i - 1];
    }
    for (size_t k = 0; k < kLanes; ++k) {
      l[k] ^= f(r[k]);
    }
  }
  for (size_t k = 0; k < kLanes; ++k) {
    StoreLe32(data + 8 * k, r[k] ^ p[0] ^ chainLeft[k]);
    StoreLe32(data + 8 * k + 4, l[k] ^ p[1] ^ chainRight[k]);
  }
  prevLeft = lastLeft;
  prevRight = lastRight;
}

}  // namespace

void Blowfish::DecryptCbc(uint8_t* data, size_t length, const uint8_t iv[8]) const {
  constexpr size_t kLanes = 8;  // as fast as 6, faster than 4 (x86-64 and i686 alike)
  uint32_t prevLeft = LoadLe32(iv);
  uint32_t prevRight = LoadLe32(iv + 4);
  size_t at = 0;
  for (; at + 8 * kLanes <= length; at += 8 * kLanes) {
    DecryptLanes<kLanes>(p_, s_, data + at, prevLeft, prevRight);
  }
  for (; at + 8 <= length; at += 8) {
    DecryptLanes<1>(p_, s_, data + at, prevLeft, prevRight);
  }
}

}  // namespace tess

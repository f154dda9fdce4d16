#include "package/Md5.h"

#include <cstring>

#include "package/LittleEndian.h"

namespace tess {

namespace {

inline uint32_t RotateLeft(uint32_t x, int n) {
  // `n` must lie between 1 and 31, since a shift by 32 is undefined; the steps below use 4 to 23.
  return (x << n) | (x >> (32 - n));
}

// Returns x, computed here: the compiler may no longer fold it into a later sum. Without it
// clang moves each step's constant behind the auxiliary function, one more addition on the chain
// from step to step (0.69 against 0.85 GB/s). No instruction comes of it.
inline uint32_t Settled(uint32_t x) {
  __asm__("" : "+r"(x));
  return x;
}

// Each step adds the message word and the constant first: they do not wait on the step before,
// so only the auxiliary function of b (and the rotation) lies on the chain from step to step.
// The functions are RFC 1321's in forms with fewer operations on b: F as d ^ (b & (c ^ d)), G as
// the sum of two disjoint masks, (~d & c) known before b, H with c ^ d known before b.
#define TESS_MD5_STEP_F(a, b, c, d, k, s, t) \
  a = Settled(a + x[k] + t);                 \
  a += (d) ^ ((b) & ((c) ^ (d)));            \
  a = RotateLeft(a, s) + b
#define TESS_MD5_STEP_G(a, b, c, d, k, s, t) \
  a = Settled(a + x[k] + t + (~(d) & (c)));  \
  a += (d) & (b);                            \
  a = RotateLeft(a, s) + b
#define TESS_MD5_STEP_H(a, b, c, d, k, s, t) \
  a = Settled(a + x[k] + t);                 \
  a += (b) ^ ((c) ^ (d));                    \
  a = RotateLeft(a, s) + b
#define TESS_MD5_STEP_I(a, b, c, d, k, s, t) \
  a = Settled(a + x[k] + t);                 \
  a += (c) ^ ((b) | ~(d));                   \
  a = RotateLeft(a, s) + b

}  // namespace

Md5::Md5() : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, buffer_{} {}

void Md5::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) {
    x[i] = LoadLe32(block + 4 * i);
  }
  // The steps work on copies because the old state is still needed at the end, where the results
  // are added to it. The arguments shift by one place per step, so after four steps each variable
  // is back in its first role.
  uint32_t a = state_[0];
  uint32_t b = state_[1];
  uint32_t c = state_[2];
  uint32_t d = state_[3];

  // clang-format off
  TESS_MD5_STEP_F(a, b, c, d,  0,  7, 0xD76AA478); TESS_MD5_STEP_F(d, a, b, c,  1, 12, 0xE8C7B756);
  TESS_MD5_STEP_F(c, d, a, b,  2, 17, 0x242070DB); TESS_MD5_STEP_F(b, c, d, a,  3, 22, 0xC1BDCEEE);
  TESS_MD5_STEP_F(a, b, c, d,  4,  7, 0xF57C0FAF); TESS_MD5_STEP_F(d, a, b, c,  5, 12, 0x4787C62A);
  TESS_MD5_STEP_F(c, d, a, b,  6, 17, 0xA8304613); TESS_MD5_STEP_F(b, c, d, a,  7, 22, 0xFD469501);
  TESS_MD5_STEP_F(a, b, c, d,  8,  7, 0x698098D8); TESS_MD5_STEP_F(d, a, b, c,  9, 12, 0x8B44F7AF);
  TESS_MD5_STEP_F(c, d, a, b, 10, 17, 0xFFFF5BB1); TESS_MD5_STEP_F(b, c, d, a, 11, 22, 0x895CD7BE);
  TESS_MD5_STEP_F(a, b, c, d, 12,  7, 0x6B901122); TESS_MD5_STEP_F(d, a, b, c, 13, 12, 0xFD987193);
  TESS_MD5_STEP_F(c, d, a, b, 14, 17, 0xA679438E); TESS_MD5_STEP_F(b, c, d, a, 15, 22, 0x49B40821);

  // Word order in this round is (1 + 5i) mod 16: 1, 6, 11, 0, 5 and so on.
  TESS_MD5_STEP_G(a, b, c, d,  1,  5, 0xF61E2562); TESS_MD5_STEP_G(d, a, b, c,  6,  9, 0xC040B340);
  TESS_MD5_STEP_G(c, d, a, b, 11, 14, 0x265E5A51); TESS_MD5_STEP_G(b, c, d, a,  0, 20, 0xE9B6C7AA);
  TESS_MD5_STEP_G(a, b, c, d,  5,  5, 0xD62F105D); TESS_MD5_STEP_G(d, a, b, c, 10,  9, 0x02441453);
  TESS_MD5_STEP_G(c, d, a, b, 15, 14, 0xD8A1E681); TESS_MD5_STEP_G(b, c, d, a,  4, 20, 0xE7D3FBC8);
  TESS_MD5_STEP_G(a, b, c, d,  9,  5, 0x21E1CDE6); TESS_MD5_STEP_G(d, a, b, c, 14,  9, 0xC33707D6);
  TESS_MD5_STEP_G(c, d, a, b,  3, 14, 0xF4D50D87); TESS_MD5_STEP_G(b, c, d, a,  8, 20, 0x455A14ED);
  TESS_MD5_STEP_G(a, b, c, d, 13,  5, 0xA9E3E905); TESS_MD5_STEP_G(d, a, b, c,  2,  9, 0xFCEFA3F8);
  TESS_MD5_STEP_G(c, d, a, b,  7, 14, 0x676F02D9); TESS_MD5_STEP_G(b, c, d, a, 12, 20, 0x8D2A4C8A);

  // Word order here is (5 + 3i) mod 16: 5, 8, 11, 14, 1.
  TESS_MD5_STEP_H(a, b, c, d,  5,  4, 0xFFFA3942); TESS_MD5_STEP_H(d, a, b, c,  8, 11, 0x8771F681);
  TESS_MD5_STEP_H(c, d, a, b, 11, 16, 0x6D9D6122); TESS_MD5_STEP_H(b, c, d, a, 14, 23, 0xFDE5380C);
  TESS_MD5_STEP_H(a, b, c, d,  1,  4, 0xA4BEEA44); TESS_MD5_STEP_H(d, a, b, c,  4, 11, 0x4BDECFA9);
  TESS_MD5_STEP_H(c, d, a, b,  7, 16, 0xF6BB4B60); TESS_MD5_STEP_H(b, c, d, a, 10, 23, 0xBEBFBC70);
  TESS_MD5_STEP_H(a, b, c, d, 13,  4, 0x289B7EC6); TESS_MD5_STEP_H(d, a, b, c,  0, 11, 0xEAA127FA);
  TESS_MD5_STEP_H(c, d, a, b,  3, 16, 0xD4EF3085); TESS_MD5_STEP_H(b, c, d, a,  6, 23, 0x04881D05);
  TESS_MD5_STEP_H(a, b, c, d,  9,  4, 0xD9D4D039); TESS_MD5_STEP_H(d, a, b, c, 12, 11, 0xE6DB99E5);
  TESS_MD5_STEP_H(c, d, a, b, 15, 16, 0x1FA27CF8); TESS_MD5_STEP_H(b, c, d, a,  2, 23, 0xC4AC5665);

  // Word order here is 7i mod 16: 0, 7, 14, 5, 12.
  TESS_MD5_STEP_I(a, b, c, d,  0,  6, 0xF4292244); TESS_MD5_STEP_I(d, a, b, c,  7, 10, 0x432AFF97);
  TESS_MD5_STEP_I(c, d, a, b, 14, 15, 0xAB9423A7); TESS_MD5_STEP_I(b, c, d, a,  5, 21, 0xFC93A039);
  TESS_MD5_STEP_I(a, b, c, d, 12,  6, 0x655B59C3); TESS_MD5_STEP_I(d, a, b, c,  3, 10, 0x8F0CCC92);
  TESS_MD5_STEP_I(c, d, a, b, 10, 15, 0xFFEFF47D); TESS_MD5_STEP_I(b, c, d, a,  1, 21, 0x85845DD1);
  TESS_MD5_STEP_I(a, b, c, d,  8,  6, 0x6FA87E4F); TESS_MD5_STEP_I(d, a, b, c, 15, 10, 0xFE2CE6E0);
  TESS_MD5_STEP_I(c, d, a, b,  6, 15, 0xA3014314); TESS_MD5_STEP_I(b, c, d, a, 13, 21, 0x4E0811A1);
  TESS_MD5_STEP_I(a, b, c, d,  4,  6, 0xF7537E82); TESS_MD5_STEP_I(d, a, b, c, 11, 10, 0xBD3AF235);
  TESS_MD5_STEP_I(c, d, a, b,  2, 15, 0x2AD7D2BB); TESS_MD5_STEP_I(b, c, d, a,  9, 21, 0xEB86D391);
  // clang-format on

  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Update(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Must be read before `length_` grows, as the fill of the buffer is not stored anywhere else.
  size_t buffered = static_cast<size_t>(length_ % 64);
  length_ += length;
  if (buffered > 0) {
    // With 6 bytes buffered and 100 arriving, 58 complete the block and the other 42 end up at the
    // start of the buffer. If the block stays incomplete, the return below keeps it from being
    // hashed early.
    const size_t take = length < 64 - buffered ? length : 64 - buffered;
    std::memcpy(buffer_ + buffered, bytes, take);
    bytes += take;
    length -= take;
    if (buffered + take < 64) {
      return;
    }
    Transform(buffer_);
  }
  for (; length >= 64; bytes += 64, length -= 64) {
    Transform(bytes);
  }
  if (length > 0) {
    std::memcpy(buffer_, bytes, length);
  }
}

void Md5::Final(uint8_t digest[16]) {
  // Taken before the padding goes in, because Update adds those bytes to `length_` as well.
  const uint64_t bitLength = length_ * 8;
  uint8_t padding[72] = {0x80};
  const size_t buffered = static_cast<size_t>(length_ % 64);
  // Pads to 56 bytes past a block boundary, leaving 8 for the length. With 3 bytes buffered that
  // is 53; with 60 there is no room left, so 60 more run into the next block. The result is
  // between 1 and 64, and the first padding byte, 0x80, is therefore always included.
  const size_t padLength = buffered < 56 ? 56 - buffered : 120 - buffered;
  uint8_t lengthField[8];
  StoreLe32(lengthField, static_cast<uint32_t>(bitLength));
  StoreLe32(lengthField + 4, static_cast<uint32_t>(bitLength >> 32));
  Update(padding, padLength);
  // These 8 bytes complete the last block, so the state is final once this call returns.
  Update(lengthField, 8);
  for (int i = 0; i < 4; ++i) {
    StoreLe32(digest + 4 * i, state_[i]);
  }
}

void Md5::Digest(const void* data, size_t length, uint8_t digest[16]) {
  Md5 md5;
  md5.Update(data, length);
  md5.Final(digest);
}

}  // namespace tess

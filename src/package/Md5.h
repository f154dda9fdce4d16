// MD5 (RFC 1321) over buffers in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess {

class Md5 {
 public:
  Md5();
  void Update(const void* data, size_t length);
  void Final(uint8_t digest[16]);  // standard byte order; the object must not be updated after

  static void Digest(const void* data, size_t length, uint8_t digest[16]);

 private:
  void Transform(const uint8_t block[64]);
  uint32_t state_[4];
  uint64_t length_ = 0;  // bytes
  uint8_t buffer_[64];
};

}  // namespace tess

// The size and MD5 digest of one package entry's file bytes.
#pragma once

#include <cstdint>

namespace tess {

struct EntryDigest {
  uint32_t size = 0;
  uint8_t md5[16] = {};
};

}  // namespace tess

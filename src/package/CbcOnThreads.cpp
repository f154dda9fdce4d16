#include "package/CbcOnThreads.h"

#include <cstring>

#include "package/ForEachOnThreads.h"
#include "package/WorkChunks.h"

namespace tess {

void DecryptCbcOnThreads(const Blowfish& cipher, uint8_t* data, size_t length, const uint8_t iv[8],
                         unsigned threads) {
  const size_t blocks = length / 8;
  const size_t chunks = ChunkCount(length, threads);
  if (chunks <= 1) {
    cipher.DecryptCbc(data, length, iv);
    return;
  }
  const size_t blocksPerChunk = (blocks + chunks - 1) / chunks;
  // The cipher block each chunk chains from, copied before any chunk is deciphered in place.
  uint8_t before[kMostChunks][8];
  std::memcpy(before[0], iv, 8);
  for (size_t k = 1; k < chunks; ++k) {
    const size_t start = k * blocksPerChunk * 8;
    if (start < length) {
      std::memcpy(before[k], data + start - 8, 8);
    }
  }
  ForEachOnThreads(chunks, threads, [&](size_t k) {
    const size_t start = k * blocksPerChunk * 8;
    if (start >= length) {
      return;  // the rounding up left the last chunks nothing
    }
    const size_t end = std::min(length, start + blocksPerChunk * 8);
    cipher.DecryptCbc(data + start, end - start, before[k]);
  });
}

}  // namespace tess

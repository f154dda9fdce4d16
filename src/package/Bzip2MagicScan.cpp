#include "package/Bzip2MagicScan.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>

#include "package/Bzip2Blocks.h"
#include "package/ForEachOnThreads.h"
#include "package/WorkChunks.h"

namespace tess::bzip2 {

std::vector<uint64_t> FindMagics(const uint8_t* data, size_t size, uint64_t from, uint64_t to,
                                 uint64_t magic, size_t most) {
  std::vector<uint64_t> found;
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  to = std::min(to, bits >= kMagicBits ? bits - kMagicBits + 1 : 0);
  if (from >= to) {
    return found;
  }
  const BitReader reader(data, size);
  // A magic starting `shift` bits into byte b covers bytes b+1 .. b+5 whole: those five bytes,
  // fixed for each shift, are searched for, and every hit is checked bit for bit.
  const size_t first = static_cast<size_t>(from / 8);
  const size_t last = std::min(size, static_cast<size_t>((to + 7) / 8) + 6);
  for (unsigned shift = 0; shift < 8; ++shift) {
    const uint64_t window = magic << (8 - shift);  // 56 bits, the magic at bit `shift`
    uint8_t key[5];
    for (int j = 0; j < 5; ++j) {
      key[j] = static_cast<uint8_t>(window >> (40 - 8 * j));
    }
    const std::boyer_moore_horspool_searcher searcher(key, key + sizeof key);
    const uint8_t* at = data + first;
    const uint8_t* stop = data + last;
    for (;;) {
      at = std::search(at, stop, searcher);
      if (at == stop) {
        break;
      }
      const size_t byte = static_cast<size_t>(at - data);
      if (byte >= 1) {
        const uint64_t bit = (byte - 1) * 8ull + shift;
        if (bit >= from && bit < to && reader.PeekAt(bit, kMagicBits) == magic) {
          if (found.size() > most) {
            return found;  // more than asked for: which ones no longer matters
          }
          found.push_back(bit);
        }
      }
      ++at;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

size_t MostMagicsHeld(size_t size, size_t most, unsigned threads) {
  const size_t each = most == SIZE_MAX ? SIZE_MAX : most + 1;
  const size_t lists = ChunkCount(size, threads) + 1;
  return each > SIZE_MAX / lists ? SIZE_MAX : each * lists;
}

std::vector<uint64_t> FindMagicsOnThreads(const uint8_t* data, size_t size, uint64_t from,
                                          uint64_t to, uint64_t magic, size_t most,
                                          unsigned threads) {
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  to = std::min(to, bits >= kMagicBits ? bits - kMagicBits + 1 : 0);
  if (from >= to) {
    return {};
  }
  const size_t chunks = ChunkCount(static_cast<size_t>((to - from) / 8), threads);
  if (chunks <= 1) {
    return FindMagics(data, size, from, to, magic, most);
  }
  // Whole bytes per chunk (any bit would do, as FindMagics keeps to [from, to) bit for bit),
  // rounded up so that the chunks cover the range; the last may be shorter or empty.
  const uint64_t chunkBits = ((to - from + chunks - 1) / chunks + 7) / 8 * 8;
  std::vector<std::vector<uint64_t>> lists(chunks);
  std::atomic<size_t> total{0};
  std::atomic<bool> noMemory{false};
  ForEachOnThreads(chunks, threads, [&](size_t k) {
    const uint64_t begin = from + k * chunkBits;
    if (begin >= to || noMemory || total > most) {
      return;  // past the end, or the answer is settled
    }
    const uint64_t end = std::min(to, begin + chunkBits);
    try {
      lists[k] = FindMagics(data, size, begin, end, magic, most);
      total += lists[k].size();
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  });
  if (noMemory) {
    throw std::bad_alloc();
  }
  // The chunks in order, each in order: the list in order, unless it is cut at `most` + 1.
  std::vector<uint64_t> found;
  found.reserve(std::min(total.load(), most == SIZE_MAX ? SIZE_MAX : most + 1));
  for (const std::vector<uint64_t>& list : lists) {
    for (const uint64_t bit : list) {
      if (found.size() > most) {
        return found;
      }
      found.push_back(bit);
    }
  }
  return found;
}

}  // namespace tess::bzip2

#include "package/Bzip2MagicScan.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "package/Bzip2Blocks.h"
#include "package/ForEachOnThreads.h"
#include "package/WorkChunks.h"

namespace tess::bzip2 {

namespace {

// A magic starting `shift` bits into byte b covers bytes b+1 .. b+5 whole, whatever the shift.
// Of the four byte pairs inside those five bytes, one starts at a multiple of 4, so reading the
// pair at every fourth byte sees every magic once. The pairs a magic can show there (8 shifts, 4
// places) are marked in a set of all 65536 pair values, 8 KiB: a pair outside it rules out the
// four bytes before it as starts, and coded data hits the set about once in 2048 pairs.
class PairSet {
 public:
  explicit PairSet(uint64_t magic) {
    for (unsigned shift = 0; shift < 8; ++shift) {
      const uint64_t window = magic << (8 - shift);    // 56 bits, the magic at bit `shift`
      for (unsigned place = 1; place <= 4; ++place) {  // the pair at bytes place, place + 1
        const unsigned pair = static_cast<unsigned>(window >> (40 - 8 * place)) & 0xFFFF;
        words_[pair / 64] |= 1ull << (pair % 64);
      }
    }
  }
  // The first of at, at + 4, ... up to stop whose pair is in the set, or one past stop. The
  // search is a loop of its own so that it keeps its few values in registers.
  size_t NextHit(const uint8_t* data, size_t at, size_t stop) const {
    for (; at <= stop; at += 4) {
      const unsigned pair = (unsigned{data[at]} << 8) | data[at + 1];
      if ((words_[pair / 64] >> (pair % 64)) & 1) {
        break;
      }
    }
    return at;
  }

 private:
  uint64_t words_[65536 / 64] = {};
};

// The eight bytes at `index` as a big-endian number, bytes past the end read as zero.
uint64_t LoadBe64(const uint8_t* data, size_t size, size_t index) {
  uint64_t word = 0;
  for (size_t i = 0; i < 8; ++i) {
    word = (word << 8) | (index + i < size ? data[index + i] : 0);
  }
  return word;
}

}  // namespace

std::vector<uint64_t> FindMagics(const uint8_t* data, size_t size, uint64_t from, uint64_t to,
                                 uint64_t magic, size_t most) {
  std::vector<uint64_t> found;
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  to = std::min(to, bits >= kMagicBits ? bits - kMagicBits + 1 : 0);
  if (from >= to) {
    return found;
  }
  const PairSet pairs(magic);
  // Starts lie in bytes first .. last; a magic in `last` still ends inside the data, so every
  // pair read (up to byte last + 5) is there.
  const size_t first = static_cast<size_t>(from / 8);
  const size_t last = static_cast<size_t>((to - 1) / 8);
  const size_t stop = last + 4;
  for (size_t pairAt = (first + 4) / 4 * 4;; pairAt += 4) {
    pairAt = pairs.NextHit(data, pairAt, stop);
    if (pairAt > stop) {
      break;
    }
    // The starts this pair may belong to, in order, so that the list comes out in order.
    const size_t begin = std::max(pairAt - 4, first);
    const size_t end = std::min(pairAt - 1, last);
    for (size_t byte = begin; byte <= end; ++byte) {
      const uint64_t word = LoadBe64(data, size, byte);
      for (unsigned shift = 0; shift < 8; ++shift) {
        const uint64_t bit = byte * 8ull + shift;
        if (bit >= from && bit < to && ((word << shift) >> 16) == magic) {
          if (found.size() > most) {
            return found;  // more than asked for: which ones no longer matters
          }
          found.push_back(bit);
        }
      }
    }
  }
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

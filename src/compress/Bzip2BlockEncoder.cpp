#include "compress/Bzip2BlockEncoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "compress/Bzip2BlockSort.h"
#include "compress/Bzip2Huffman.h"
#include "package/Bzip2Blocks.h"

namespace tess::bzip2 {

namespace {

constexpr int kGroupSize = 50;   // symbols coded with one table, one selector each
constexpr int kRefinements = 4;  // rounds of choosing tables per group and rebuilding them
constexpr int kMaxTables = 6;
constexpr int kCostBits = 10;  // a group's cost in one table: 50 lengths of at most 17
static_assert(kGroupSize * kMaxCodeLength < (1 << kCostBits) && kMaxTables * kCostBits <= 64);
constexpr uint16_t kRunA = 0;
constexpr uint16_t kRunB = 1;
// A first table's lengths: cheap for the symbols of its part of the range, dear for the rest.
constexpr uint8_t kInPart = 0;
constexpr uint8_t kOutOfPart = 15;

// kCrcTables[k][b]: the CRC register after byte b followed by k zero bytes, from zero; eight
// tables take eight bytes a step.
const std::array<std::array<uint32_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte << 24;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    tables[0][byte] = crc;
  }
  for (size_t k = 1; k < 8; ++k) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      const uint32_t previous = tables[k - 1][byte];
      tables[k][byte] = (previous << 8) ^ tables[0][previous >> 24];
    }
  }
  return tables;
}();

// libbz2's number of tables for a block of `values` move-to-front values.
int TableCount(size_t values) {
  return values < 200 ? 2 : values < 600 ? 3 : values < 1200 ? 4 : values < 2400 ? 5 : 6;
}

// The first run-length stage: 1-3 equal bytes as they are, 4-255 as four and the count less 4.
uint8_t* AppendRun(uint8_t* to, unsigned byte, unsigned run, bool* used) {
  used[byte] = true;
  const uint8_t value = static_cast<uint8_t>(byte);
  if (run < 4) {
    for (unsigned i = 0; i < run; ++i) {
      *to++ = value;
    }
    return to;
  }
  to[0] = to[1] = to[2] = to[3] = value;
  to[4] = static_cast<uint8_t>(run - 4);
  used[run - 4] = true;
  return to + 5;
}

}  // namespace

uint32_t BlockCrc(const uint8_t* data, size_t size) {
  const auto& t = kCrcTables;
  uint32_t crc = 0xffffffffu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const uint32_t high =
        crc ^ (static_cast<uint32_t>(data[i]) << 24 | static_cast<uint32_t>(data[i + 1]) << 16 |
               static_cast<uint32_t>(data[i + 2]) << 8 | data[i + 3]);
    crc = t[7][high >> 24] ^ t[6][(high >> 16) & 0xff] ^ t[5][(high >> 8) & 0xff] ^
          t[4][high & 0xff] ^ t[3][data[i + 4]] ^ t[2][data[i + 5]] ^ t[1][data[i + 6]] ^
          t[0][data[i + 7]];
  }
  for (; i < size; ++i) {
    crc = (crc << 8) ^ t[0][(crc >> 24) ^ data[i]];
  }
  return ~crc;
}

// The Huffman side of one block: its alphabet, the tables with their lengths and codes.
struct BlockEncoder::Tables {
  int alphabet = 0;
  int count = 0;  // tables in use, 2 to 6
  uint8_t length[kMaxTables][kMaxAlphabet];
  uint32_t code[kMaxTables][kMaxAlphabet];
};

size_t BlockEncoder::FirstRunLength(const uint8_t* data, size_t size, bool* used) {
  // As libbz2 takes the input: before each byte, a block holding the limit closes, and the run
  // being counted then starts the next block.
  const size_t limit = MaxBlockBytes(kBestLevel);
  // A run codes as at most 5 bytes, 5 for 4 bytes at worst, so a block holds at most the limit
  // and two runs more.
  block_.resize(size < limit ? size + size / 4 + 8 : limit + 10);
  uint8_t* const first = block_.data();
  uint8_t* end = first;
  unsigned symbol = data[0];
  unsigned run = 1;
  for (size_t i = 1; i < size; ++i) {
    const unsigned byte = data[i];
    if (byte == symbol && run < 255) {
      ++run;
      continue;
    }
    // The block's size changes only here, so testing it once per run is testing it before each
    // of the run's bytes after the first, and before this one.
    if (static_cast<size_t>(end - first) >= limit) {
      return 0;  // more than one block
    }
    end = AppendRun(end, symbol, run, used);
    symbol = byte;
    run = 1;
  }
  if (run > 1 && static_cast<size_t>(end - first) >= limit) {
    return 0;
  }
  end = AppendRun(end, symbol, run, used);
  return static_cast<size_t>(end - first);
}

size_t BlockEncoder::MoveToFront(size_t n, const bool* used, int& inUse, int32_t* frequency) {
  // Over the bytes in use (numbered in byte order), a run of zeros written as its length in
  // bijective base 2 with RUNA and RUNB as the digits 1 and 2, other positions j as j + 1, and
  // EOB after all.
  uint8_t rank[256];
  inUse = 0;
  for (int c = 0; c < 256; ++c) {
    if (used[c]) {
      rank[c] = static_cast<uint8_t>(inUse++);
    }
  }
  const uint16_t endOfBlock = static_cast<uint16_t>(inUse + 1);
  // Past the bytes in use, numbers no byte in use has: a search never stops there.
  uint8_t front[256];
  for (int i = 0; i < 256; ++i) {
    front[i] = static_cast<uint8_t>(i);
  }
  uint16_t* values = values_;
  size_t count = 0;
  uint32_t zeros = 0;
  auto putZeros = [&] {
    while (zeros > 0) {
      --zeros;
      const uint16_t digit = (zeros & 1) != 0 ? kRunB : kRunA;
      values[count++] = digit;
      ++frequency[digit];
      zeros >>= 1;
    }
  };
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = rank[last_[i]];
    if (front[0] == c) {
      ++zeros;
      continue;
    }
    putZeros();
    // Mostly near the front; farther back, memchr searches faster than a loop.
    size_t j = 1;
    if (front[1] != c) {
      j = front[2] == c ? 2
                        : static_cast<size_t>(static_cast<const uint8_t*>(
                                                  std::memchr(front + 3, c, sizeof front - 3)) -
                                              front);
    }
    std::memmove(front + 1, front, j);
    front[0] = c;
    values[count++] = static_cast<uint16_t>(j + 1);
    ++frequency[j + 1];
  }
  putZeros();
  values[count++] = endOfBlock;
  ++frequency[endOfBlock];
  return count;
}

// The first tables: the symbol range cut into parts of about equal frequency, from the top table
// down; every other part but the first and last gives back its last symbol.
void BlockEncoder::FirstTables(const int32_t* frequency, size_t values, Tables& tables) {
  int32_t remaining = static_cast<int32_t>(values);
  int start = 0;
  for (int part = tables.count; part > 0; --part) {
    const int32_t target = remaining / part;
    int end = start - 1;
    int32_t taken = 0;
    while (taken < target && end < tables.alphabet - 1) {
      taken += frequency[++end];
    }
    if (end > start && part != tables.count && part != 1 && (tables.count - part) % 2 == 1) {
      taken -= frequency[end--];
    }
    for (int v = 0; v < tables.alphabet; ++v) {
      tables.length[part - 1][v] = v >= start && v <= end ? kInPart : kOutOfPart;
    }
    start = end + 1;
    remaining -= taken;
  }
}

// Refinements: each group of 50 takes the first table that codes it shortest, and each table is
// rebuilt from the symbols of its groups; then the codes of the last lengths.
void BlockEncoder::RefineTables(size_t values, Tables& tables) {
  const size_t groups = (values + kGroupSize - 1) / kGroupSize;
  selectors_.resize(groups);
  const uint16_t* value = values_;
  for (int round = 0; round < kRefinements; ++round) {
    // Every table's length of a symbol in one word, 10 bits each: a group's 50 lengths of at
    // most 17 add up to less than 1024, so one addition per symbol costs the group in all tables.
    uint64_t packed[kMaxAlphabet];
    for (int v = 0; v < tables.alphabet; ++v) {
      uint64_t lanes = 0;
      for (int t = 0; t < tables.count; ++t) {
        lanes |= static_cast<uint64_t>(tables.length[t][v]) << (kCostBits * t);
      }
      packed[v] = lanes;
    }
    int32_t counts[kMaxTables][kMaxAlphabet] = {};
    for (size_t g = 0; g < groups; ++g) {
      const size_t begin = g * kGroupSize;
      const size_t end = begin + kGroupSize < values ? begin + kGroupSize : values;
      uint64_t lanes = 0;
      for (size_t i = begin; i < end; ++i) {
        lanes += packed[value[i]];
      }
      uint32_t cost[kMaxTables];
      for (int t = 0; t < tables.count; ++t) {
        cost[t] = static_cast<uint32_t>(lanes >> (kCostBits * t)) & ((1u << kCostBits) - 1);
      }
      int best = 0;
      for (int t = 1; t < tables.count; ++t) {
        if (cost[t] < cost[best]) {
          best = t;
        }
      }
      selectors_[g] = static_cast<uint8_t>(best);
      for (size_t i = begin; i < end; ++i) {
        ++counts[best][value[i]];
      }
    }
    for (int t = 0; t < tables.count; ++t) {
      MakeCodeLengths(counts[t], tables.alphabet, kMaxCodeLength, tables.length[t]);
    }
  }
  for (int t = 0; t < tables.count; ++t) {
    AssignCodes(tables.length[t], tables.alphabet, tables.code[t]);
  }
}

namespace {

// The block's head: magic, CRC, origin and the bytes in use, which of the 16 ranges of 16 hold
// any, then those ranges bit by bit.
void PutBlockHead(BitWriter& out, uint32_t crc, uint32_t origin, const bool* used) {
  out.Put(kBlockMagic, kMagicBits);
  out.Put(crc, kCrcBits);
  out.Put(0, 1);  // not randomised
  out.Put(origin, 24);
  uint32_t rangesInUse = 0;
  for (int r = 0; r < 16; ++r) {
    bool any = false;
    for (int c = 0; c < 16; ++c) {
      any = any || used[r * 16 + c];
    }
    rangesInUse = (rangesInUse << 1) | (any ? 1 : 0);
  }
  out.Put(rangesInUse, 16);
  for (int r = 0; r < 16; ++r) {
    if ((rangesInUse & (0x8000u >> r)) != 0) {
      uint32_t bits = 0;
      for (int c = 0; c < 16; ++c) {
        bits = (bits << 1) | (used[r * 16 + c] ? 1 : 0);
      }
      out.Put(bits, 16);
    }
  }
}

}  // namespace

void BlockEncoder::PutTablesAndData(BitWriter& out, size_t values, const Tables& tables) const {
  // The selectors, move-to-front coded, each in unary.
  const size_t groups = selectors_.size();
  out.Put(static_cast<uint32_t>(tables.count), 3);
  out.Put(static_cast<uint32_t>(groups), 15);
  uint8_t recent[kMaxTables];
  for (int t = 0; t < kMaxTables; ++t) {
    recent[t] = static_cast<uint8_t>(t);
  }
  for (size_t g = 0; g < groups; ++g) {
    int j = 0;
    while (recent[j] != selectors_[g]) {
      ++j;
    }
    std::memmove(recent + 1, recent, static_cast<size_t>(j));
    recent[0] = selectors_[g];
    out.Put(((1u << j) - 1) << 1, j + 1);
  }
  // Each table's lengths: the first in 5 bits, then per symbol steps of +1 (10) or -1 (11) from
  // the previous length, closed by a 0.
  for (int t = 0; t < tables.count; ++t) {
    int current = tables.length[t][0];
    out.Put(static_cast<uint32_t>(current), 5);
    for (int v = 0; v < tables.alphabet; ++v) {
      for (; current < tables.length[t][v]; ++current) {
        out.Put(2, 2);
      }
      for (; current > tables.length[t][v]; --current) {
        out.Put(3, 2);
      }
      out.Put(0, 1);
    }
  }
  const uint16_t* value = values_;
  for (size_t g = 0; g < groups; ++g) {
    const size_t begin = g * kGroupSize;
    const size_t end = begin + kGroupSize < values ? begin + kGroupSize : values;
    const uint8_t* lengths = tables.length[selectors_[g]];
    const uint32_t* codes = tables.code[selectors_[g]];
    for (size_t i = begin; i < end; ++i) {
      out.Put(codes[value[i]], lengths[value[i]]);
    }
  }
}

bool BlockEncoder::EncodeStream(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  stream.clear();
  stream.reserve(size / 3 + 64);
  BitWriter out(stream);
  PutHeader(out, kBestLevel);
  if (size == 0) {
    PutEnd(out, 0);
    return true;
  }
  bool used[256] = {};
  const size_t n = FirstRunLength(data, size, used);
  if (n == 0) {
    return false;
  }
  const uint32_t crc = BlockCrc(data, size);
  // n positions of 4 bytes; then n bytes of the last column, and from the next even offset the
  // n + 1 values of 2 bytes, which fits in 4n bytes once n is 3 or more.
  const size_t valuesOffset = (n + 1) & ~static_cast<size_t>(1);
  work_.resize(std::max(4 * n, valuesOffset + 2 * (n + 1)));
  last_ = work_.data();
  values_ = reinterpret_cast<uint16_t*>(work_.data() + valuesOffset);
  uint32_t origin = 0;
  if (!TransformBlock(block_.data(), n, reinterpret_cast<int32_t*>(work_.data()), last_, origin)) {
    return false;
  }
  int inUse = 0;
  int32_t frequency[kMaxAlphabet] = {};
  const size_t values = MoveToFront(n, used, inUse, frequency);
  Tables tables;
  tables.alphabet = inUse + 2;
  tables.count = TableCount(values);
  FirstTables(frequency, values, tables);
  RefineTables(values, tables);
  PutBlockHead(out, crc, origin, used);
  PutTablesAndData(out, values, tables);
  PutEnd(out, CombineCrc(0, crc));
  return true;
}

}  // namespace tess::bzip2

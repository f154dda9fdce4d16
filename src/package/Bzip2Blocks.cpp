/*
 * Reads, writes, finds and splices bzip2 data at bit granularity, and works out where the
 * compressor would cut its input. The reader and writer both count bit 0 as the top bit of byte 0.
 * Reads past the end give zeros, so the searching code compares positions with the bit count
 * itself. A cut-out block becomes a stream by writing the header, the copied bits and the end, in
 * that order.
 */
#include "package/Bzip2Blocks.h"

namespace tess::bzip2 {

namespace {

constexpr uint64_t Mask(unsigned count) {
  return count >= 64 ? ~0ull : (1ull << count) - 1;
}

// The eight bytes at `index` as a big-endian number, bytes past the end read as zero.
uint64_t Load64(const uint8_t* data, size_t size, size_t index) {
  uint64_t word = 0;
  if (index + 8 <= size) {
    for (int i = 0; i < 8; ++i) {
      word = (word << 8) | data[index + i];
    }
    return word;
  }
  for (size_t i = 0; i < 8; ++i) {
    word = (word << 8) | (index + i < size ? data[index + i] : 0);
  }
  return word;
}

}  // namespace

// Loads eight bytes from the one holding `bit`, pushes the earlier bits of that byte out at the
// top, then brings the wanted ones down. Up to 7 bits are lost, which is why 57 is the largest
// count. For bit 13 and count 4 it loads from byte 1, shifts left 5 and right 60. Count 0 returns
// early because a shift by 64 is undefined.
uint64_t BitReader::PeekAt(uint64_t bit, unsigned count) const {
  if (count == 0) {
    return 0;
  }
  const uint64_t word = Load64(data_, static_cast<size_t>(bits_ / 8), static_cast<size_t>(bit / 8));
  return (word << (bit % 8)) >> (64 - count);
}

uint64_t BitReader::Read(unsigned count) {
  const uint64_t value = PeekAt(position_, count);
  position_ += count;
  return value;
}

// Fills the open last byte, appends whole bytes, then puts what is left at the top of a new byte.
// With 13 bits written, putting 10 more sends the upper 3 into the last byte and the other 7 into
// a new one.
void BitWriter::Put(uint64_t value, unsigned count) {
  value &= Mask(count);
  const unsigned used = static_cast<unsigned>(bits_ % 8);
  if (used != 0 && count > 0) {
    const unsigned room = 8 - used;
    const unsigned take = count < room ? count : room;
    out_.back() = static_cast<uint8_t>(out_.back() | ((value >> (count - take)) << (room - take)));
    count -= take;
    bits_ += take;
    value &= Mask(count);
  }
  while (count >= 8) {
    count -= 8;
    out_.push_back(static_cast<uint8_t>(value >> count));
    bits_ += 8;
  }
  if (count > 0) {
    out_.push_back(static_cast<uint8_t>((value & Mask(count)) << (8 - count)));
    bits_ += count;
  }
}

void BitWriter::Copy(const uint8_t* source, uint64_t firstBit, uint64_t count) {
  const size_t end = static_cast<size_t>((firstBit + count + 7) / 8);
  out_.reserve(out_.size() + static_cast<size_t>(count / 8) + 2);
  if (firstBit % 8 == 0 && bits_ % 8 == 0) {
    const uint8_t* from = source + firstBit / 8;
    out_.insert(out_.end(), from, from + count / 8);
    bits_ += count / 8 * 8;
    if (count % 8 != 0) {
      Put(source[end - 1] >> (8 - count % 8), static_cast<unsigned>(count % 8));
    }
    return;
  }
  const BitReader reader(source, end);
  // The largest whole number of bytes within PeekAt's 57-bit limit.
  constexpr unsigned kChunk = 56;
  uint64_t bit = firstBit;
  while (count >= kChunk) {
    Put(reader.PeekAt(bit, kChunk), kChunk);
    bit += kChunk;
    count -= kChunk;
  }
  Put(reader.PeekAt(bit, static_cast<unsigned>(count)), static_cast<unsigned>(count));
}

bool OneBlockOf(const uint8_t* stream, size_t size, BlockBits& block) {
  constexpr uint64_t kEndBits = kMagicBits + kCrcBits;
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  // The smallest size accepted is 32 + 2 * 80 = 192 bits, so `end` below cannot wrap: with 7 bits
  // of padding it is still 105.
  if (size < kHeaderBytes || stream[0] != 'B' || stream[1] != 'Z' || stream[2] != 'h' ||
      stream[3] < '1' || stream[3] > '9' || bits < kHeaderBits + 2 * kEndBits) {
    return false;
  }
  const BitReader reader(stream, size);
  if (reader.PeekAt(kHeaderBits, kMagicBits) != kBlockMagic) {
    return false;
  }
  const uint32_t crc = static_cast<uint32_t>(reader.PeekAt(kHeaderBits + kMagicBits, kCrcBits));
  // The end magic is not periodic within 8 bits, so at most one padding length fits.
  for (unsigned padding = 0; padding < 8; ++padding) {
    const uint64_t end = bits - padding - kEndBits;
    // At least one bit of coded data must lie between the block's CRC and the end magic. The
    // closing CRC must equal the block's own, since CombineCrc(0, crc) is crc.
    if (end > kHeaderBits + kEndBits && reader.PeekAt(end, kMagicBits) == kEndMagic &&
        reader.PeekAt(end + kMagicBits, kCrcBits) == crc &&
        reader.PeekAt(bits - padding, padding) == 0) {
      block.begin = kHeaderBits;
      block.end = end;
      block.crc = crc;
      return true;
    }
  }
  return false;
}

void PutHeader(BitWriter& out, int level) {
  out.Put('B', 8);
  out.Put('Z', 8);
  out.Put('h', 8);
  out.Put(static_cast<uint64_t>('0' + level), 8);
}

void PutEnd(BitWriter& out, uint32_t combinedCrc) {
  out.Put(kEndMagic, kMagicBits);
  out.Put(combinedCrc, kCrcBits);
  out.PadToByte();
}

std::vector<uint8_t> OneBlockStream(const uint8_t* source, uint64_t begin, uint64_t end,
                                    int level) {
  const BitReader reader(source, static_cast<size_t>((end + 7) / 8));
  const uint32_t crc = static_cast<uint32_t>(reader.PeekAt(begin + kMagicBits, kCrcBits));
  std::vector<uint8_t> stream;
  stream.reserve(static_cast<size_t>((end - begin) / 8 + 16));
  BitWriter out(stream);
  PutHeader(out, level);
  out.Copy(source, begin, end - begin);
  PutEnd(out, CombineCrc(0, crc));
  return stream;
}

uint64_t FindMagic(const uint8_t* data, size_t size, uint64_t from, uint64_t magic) {
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  if (bits < kMagicBits) {
    return bits;
  }
  const uint64_t last = bits - kMagicBits;  // the last bit a magic can start at
  const uint64_t mask = Mask(kMagicBits);
  // One word covers all eight starts in a byte, as 7 + 48 bits fit in 64. The test against `last`
  // keeps the zeros read past the end from completing a match.
  for (size_t index = static_cast<size_t>(from / 8); index * 8ull <= last; ++index) {
    const uint64_t word = Load64(data, size, index);
    for (unsigned shift = 0; shift < 8; ++shift) {
      const uint64_t bit = index * 8ull + shift;
      if (bit >= from && bit <= last && ((word >> (16 - shift)) & mask) == magic) {
        return bit;
      }
    }
  }
  return bits;
}

std::vector<size_t> BlockStarts(const uint8_t* data, size_t size, int level) {
  std::vector<size_t> starts;
  if (size == 0) {
    return starts;
  }
  starts.push_back(0);
  const size_t limit = MaxBlockBytes(level);
  size_t coded = 0;       // run-length coded bytes in the current block
  unsigned symbol = 256;  // the byte of the run being counted; 256 before the first byte
  unsigned runLength = 0;
  size_t runStart = 0;
  for (size_t i = 0; i < size; ++i) {
    // Only finished runs are in `coded`, and it grows only when a new run begins, so here
    // `runStart` is i - 1. The run keeps its length across the cut and is counted in the new
    // block.
    if (coded >= limit) {
      // Closed before taking byte i; the counted run moves to the next block.
      starts.push_back(runStart);
      coded = 0;
    }
    const unsigned byte = data[i];
    // A run of 300 equal bytes is split into 255 and 45, each adding 5. The initial 256 matches no
    // byte, so the first byte opens a run without adding anything.
    if (byte != symbol || runLength == 255) {
      if (symbol < 256) {
        coded += runLength < 4 ? runLength : 5;  // 1-3 bytes as they are, else 4 and a count
      }
      symbol = byte;
      runLength = 1;
      runStart = i;
    } else {
      ++runLength;
    }
  }
  return starts;
}

}  // namespace tess::bzip2

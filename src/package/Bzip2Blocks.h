// The bit layout of a bzip2 stream, for code that takes streams apart into blocks or puts blocks
// together into one stream (block-parallel compression and decompression).
//
// A stream is, bit by bit, most significant bit of each byte first:
//   "BZh" and the block size digit '1'..'9'           4 bytes
//   per block: kBlockMagic (48 bits), the block's CRC (32 bits), the block's coded data
//   kEndMagic (48 bits), the combined CRC (32 bits), 0-7 zero bits to the next byte.
// Blocks are not byte aligned: each starts at the bit where the previous one ended. A block's
// bits carry no reference to their position, so a block cut out of one stream (from its magic to
// the bit before the next magic) is a valid block anywhere, and a stream of just that block is
// the header, the block, kEndMagic and the block's CRC as the combined CRC.
//
// The combined CRC of a stream of blocks with CRCs c1..cn is CombineCrc(...CombineCrc(0, c1)...,
// cn).
//
// Compression: before taking each input byte, the compressor closes the block once it holds at
// least MaxBlockBytes(level) bytes of run-length coded input. The run it is still counting (up
// to 255 equal bytes) is not written into the closed block but begins the next, so a block of the
// one-shot compression of some input is the one-shot compression of an exact input range, found
// by BlockStarts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess::bzip2 {

constexpr uint64_t kBlockMagic = 0x314159265359ull;
constexpr uint64_t kEndMagic = 0x177245385090ull;
constexpr unsigned kMagicBits = 48;
constexpr unsigned kCrcBits = 32;
constexpr size_t kHeaderBytes = 4;                  // "BZh" and the level digit
constexpr uint64_t kHeaderBits = kHeaderBytes * 8;  // where the first block's magic starts
constexpr int kBestLevel = 9;

// The run-length coded bytes after which the compressor at `level` (1..9) closes a block.
constexpr size_t MaxBlockBytes(int level) {
  return static_cast<size_t>(level) * 100000 - 19;
}

// The stream CRC after one more block.
constexpr uint32_t CombineCrc(uint32_t combined, uint32_t blockCrc) {
  return ((combined << 1) | (combined >> 31)) ^ blockCrc;
}

// Reads bits, most significant first, from a byte buffer it does not own.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size)
      : data_(data), bits_(static_cast<uint64_t>(size) * 8) {}

  uint64_t Position() const { return position_; }
  uint64_t BitCount() const { return bits_; }
  void Seek(uint64_t bit) { position_ = bit; }
  // True when `count` more bits can be read.
  bool Has(uint64_t count) const { return position_ <= bits_ && count <= bits_ - position_; }
  // The next `count` (0..57) bits as a number; the caller checks Has(count) first.
  uint64_t Read(unsigned count);
  // The `count` (0..57) bits at `bit`, without moving.
  uint64_t PeekAt(uint64_t bit, unsigned count) const;

 private:
  const uint8_t* data_;
  uint64_t bits_;
  uint64_t position_ = 0;
};

// Appends bits, most significant first, to a byte vector. The bits of a partly written last byte
// are kept in the vector as zeros until written, so the vector is always the stream so far padded
// to a byte.
class BitWriter {
 public:
  // Appends after the bytes `out` already holds.
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out), bits_(out.size() * 8ull) {}

  uint64_t BitCount() const { return bits_; }
  // Appends the low `count` (0..57) bits of `value`.
  void Put(uint64_t value, unsigned count);
  // Appends `count` bits of `source` starting at bit `firstBit` (any bit offset).
  void Copy(const uint8_t* source, uint64_t firstBit, uint64_t count);
  // Zero bits to the next byte boundary (the vector already holds them; this counts them).
  void PadToByte() { bits_ = (bits_ + 7) / 8 * 8; }

 private:
  std::vector<uint8_t>& out_;
  uint64_t bits_;
};

// Where one block lies in a stream, in bits: [begin, end), begin at its kBlockMagic.
struct BlockBits {
  uint64_t begin = 0;
  uint64_t end = 0;
  uint32_t crc = 0;  // the block's CRC, the 32 bits after its magic
};

// The block of a stream that holds exactly one block, as libbz2 writes it for an input that fits
// one block: header, block, kEndMagic, the block's CRC, zero padding. False if `stream` is not
// laid out so (no block, several blocks are not told apart from one: the end is found from the
// stream's last bits).
bool OneBlockOf(const uint8_t* stream, size_t size, BlockBits& block);

// "BZh" and the level digit.
void PutHeader(BitWriter& out, int level);
// kEndMagic, the combined CRC and the padding to a byte.
void PutEnd(BitWriter& out, uint32_t combinedCrc);

// A stream of one block: the bits [begin, end) of `source`, which start with a block's magic and
// CRC (the CRC is read from there).
std::vector<uint8_t> OneBlockStream(const uint8_t* source, uint64_t begin, uint64_t end, int level);

// The first bit at or after `from` where the 48-bit `magic` starts, or the stream's bit count
// when there is none. A match inside coded data is possible: callers confirm blocks by decoding.
uint64_t FindMagic(const uint8_t* data, size_t size, uint64_t from, uint64_t magic);

// The input offset at which each block of the one-shot compression of `data` at `level` starts,
// in order; the first is 0 and each block runs to the next start (the last to `size`). Empty
// input has no block (its stream is the header and the end).
std::vector<size_t> BlockStarts(const uint8_t* data, size_t size, int level);

}  // namespace tess::bzip2

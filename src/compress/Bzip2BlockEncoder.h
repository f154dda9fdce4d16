// A bzip2 compressor of our own for one block at level 9 that writes, byte for byte, the stream
// libbz2's one-shot BZ2_bzBuffToBuffCompress(..., 9, 0, 0) writes for the same input; libbz2 is
// its test oracle. Its block sort is a suffix sort (Bzip2BlockSort.h), linear whatever the
// bytes, where libbz2's slows down many times on repetitive data. The rest follows libbz2's
// coding step for step: the first run-length stage and the block CRC, move-to-front with runs
// of zeros as RUNA/RUNB, 2-6 Huffman tables from libbz2's first partition of the symbols and its
// four refinements over groups of 50 symbols, its code lengths (Bzip2Huffman.h), the selectors
// move-to-front coded, the lengths delta coded, then the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess::bzip2 {

class BitWriter;

// Keeps its work areas between blocks; one per thread.
class BlockEncoder {
 public:
  // The whole level 9 stream of data[0, size), when that stream holds at most one block (as a
  // range of BlockStarts does) and the block is not periodic. False otherwise, `stream` then
  // undefined: the caller asks libbz2, whose sort alone orders equal rotations.
  bool EncodeStream(const uint8_t* data, size_t size, std::vector<uint8_t>& stream);

 private:
  struct Tables;
  // The stages of a block, in order. FirstRunLength fills block_ and gives its length (0 when
  // the input holds more than one block); MoveToFront codes last_ into values_ and gives their
  // count; the tables are then chosen, refined and written with the data.
  size_t FirstRunLength(const uint8_t* data, size_t size, bool* used);
  size_t MoveToFront(size_t n, const bool* used, int& inUse, int32_t* frequency);
  static void FirstTables(const int32_t* frequency, size_t values, Tables& tables);
  void RefineTables(size_t values, Tables& tables);
  void PutTablesAndData(BitWriter& out, size_t values, const Tables& tables) const;

  std::vector<uint8_t> block_;  // after the first run-length stage
  // One area, in turn: the block's suffix order; then the transform's last column in its first
  // bytes (last_) and the move-to-front values after it (values_: zero runs coded, EOB last).
  // Separate areas would hold three block-sized buffers more per thread.
  std::vector<uint8_t> work_;
  uint8_t* last_ = nullptr;
  uint16_t* values_ = nullptr;
  std::vector<uint8_t> selectors_;
};

// libbz2's CRC-32 of data[0, size) (most significant bit first, polynomial 0x04c11db7).
uint32_t BlockCrc(const uint8_t* data, size_t size);

}  // namespace tess::bzip2

// bzip2's block sort: the Burrows-Wheeler transform of a block (after the first run-length
// stage), from its cyclic rotations in ascending order. Rotations are sorted through a suffix
// array: rotated to its least rotation, a block that is not a power of a shorter string is a
// Lyndon word, and the rotations of a Lyndon word sort as its suffixes do (a suffix that is a
// prefix of a longer one first). So one suffix array gives the order libbz2's own sort gives.
// A periodic block has equal rotations, whose order only libbz2's sort decides: not taken here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess::bzip2 {

// Where the least rotation of block[0, size) starts (the first such place if the block is
// periodic), and whether the block is periodic (a power of a shorter string: two of its
// rotations are equal). 0 and not periodic for an empty block.
size_t LeastRotation(const uint8_t* block, size_t size, bool& periodic);

// For a block of 1..kMaxSuffixArrayText bytes that is not periodic: last[0, size) becomes the
// last byte of each rotation in ascending order of the rotations, and origin the rank of the
// rotation that starts at 0 (bzip2's origPtr). False, with nothing written to `last`, for a
// periodic block or an empty or too long one. The block is left rotated, scratch to the caller.
// `order` has room for `size` positions; `last` may be the first bytes of that same room (each
// byte is written after the positions it overlays are read), so one area serves both.
bool TransformBlock(uint8_t* block, size_t size, int32_t* order, uint8_t* last, uint32_t& origin);

}  // namespace tess::bzip2

#include "compress/Bzip2BlockSort.h"

#include <algorithm>

#include "compress/SuffixArray.h"

namespace tess::bzip2 {

size_t LeastRotation(const uint8_t* block, size_t size, bool& periodic) {
  // Two candidates a < b (or b < a); comparing their rotations up to the first difference at
  // offset k rules out the larger one and the k positions after it, all of which have a smaller
  // counterpart. Linear: each step moves a candidate on by k + 1 or extends the match. A least
  // rotation is never ruled out, so a periodic block, which has two, ends with both as the
  // candidates and their rotations equal all the way round; any other block cannot.
  size_t a = 0;
  size_t b = 1;
  size_t k = 0;
  while (a < size && b < size && k < size) {
    const size_t i = a + k < size ? a + k : a + k - size;
    const size_t j = b + k < size ? b + k : b + k - size;
    const uint8_t x = block[i];
    const uint8_t y = block[j];
    if (x == y) {
      ++k;
      continue;
    }
    if (x > y) {
      a += k + 1;
    } else {
      b += k + 1;
    }
    if (a == b) {
      ++b;
    }
    k = 0;
  }
  periodic = size > 0 && k == size;
  return a < b ? a : b;
}

bool TransformBlock(uint8_t* block, size_t size, int32_t* order, uint8_t* last, uint32_t& origin) {
  if (size == 0 || size > kMaxSuffixArrayText) {
    return false;
  }
  bool periodic = false;
  const size_t shift = LeastRotation(block, size, periodic);
  if (periodic) {
    return false;
  }
  // In place: a copy would be one more block-sized area per thread.
  std::rotate(block, block + shift, block + size);
  const uint8_t* lyndon = block;
  BuildSuffixArray(lyndon, size, order);
  // Rotation j of the Lyndon word is rotation (j + shift) % size of the block; the block's own
  // start is the Lyndon word's rotation (size - shift) % size.
  const int32_t start = static_cast<int32_t>((size - shift) % size);
  for (size_t r = 0; r < size; ++r) {
    const int32_t j = order[r];
    if (j == start) {
      origin = static_cast<uint32_t>(r);
    }
    last[r] = lyndon[j == 0 ? size - 1 : static_cast<size_t>(j) - 1];
  }
  return true;
}

}  // namespace tess::bzip2

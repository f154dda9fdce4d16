// Where libbz2's level 9 one-shot compression closes its blocks (bzip2::BlockStarts), found a
// few blocks at a time, so a large input's first blocks can be compressing while the rest is
// still being scanned. A scan of a prefix finds the same starts as a scan of the whole input, and
// a scan from a start onwards goes on exactly as the whole scan would: each step scans from the
// last start found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess::bzip2 {

class BlockCuts {
 public:
  BlockCuts(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Finds at least one more start, or the end of the input.
  void Extend();
  bool Complete() const { return complete_; }
  // The blocks whose range is known: each start but the last one found, all once complete.
  size_t Known() const;
  size_t Start(size_t block) const { return starts_[block]; }
  size_t End(size_t block) const { return block + 1 < starts_.size() ? starts_[block + 1] : size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  std::vector<size_t> starts_;
  bool complete_ = false;
};

}  // namespace tess::bzip2

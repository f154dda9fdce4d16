#include "compress/Bzip2BlockCuts.h"

#include <algorithm>

#include "package/Bzip2Blocks.h"

namespace tess::bzip2 {

size_t BlockCuts::Known() const {
  if (complete_) {
    return starts_.size();
  }
  return starts_.empty() ? 0 : starts_.size() - 1;
}

void BlockCuts::Extend() {
  if (complete_) {
    return;
  }
  const size_t from = starts_.empty() ? 0 : starts_.back();
  // A few blocks of input at a time; long runs code many bytes into few, so widen until a start
  // turns up.
  for (size_t window = 4 * MaxBlockBytes(kBestLevel);; window *= 2) {
    const size_t length = std::min(window, size_ - from);
    const std::vector<size_t> found = BlockStarts(data_ + from, length, kBestLevel);
    // found[0] is `from` itself, already known unless this is the first scan.
    for (size_t i = starts_.empty() ? 0 : 1; i < found.size(); ++i) {
      starts_.push_back(from + found[i]);
    }
    complete_ = length == size_ - from;
    if (complete_ || found.size() > 1) {
      return;
    }
  }
}

}  // namespace tess::bzip2

// A disk that fills up part-way, for tests: after FailWritesAfter(n), File::Write lets n more
// bytes through (over all files) and then fails as a full disk does, writing what fits and
// reporting an error. ClearWriteFaults() makes the disk endless again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess::platform {

void FailWritesAfter(uint64_t bytes);
void ClearWriteFaults();

// How many of `bytes` the disk takes now; counts them against the limit.
size_t TakeWriteAllowance(size_t bytes);

}  // namespace tess::platform

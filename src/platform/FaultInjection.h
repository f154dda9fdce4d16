// A disk that fills up part-way, for tests: after FailWritesAfter(n), File::Write lets n more
// bytes through (over all files) and then fails as a full disk does, writing what fits and
// reporting an error. After FailDiskFlushes(), every write is taken but pushing a file's data
// out to the disk (fsync, FlushFileBuffers) fails, as on a disk that fills up while the data still
// sits in the cache. ClearWriteFaults() makes the disk endless and sound again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess::platform {

void FailWritesAfter(uint64_t bytes);
void FailDiskFlushes();
void ClearWriteFaults();

// How many of `bytes` the disk takes now; counts them against the limit.
size_t TakeWriteAllowance(size_t bytes);
// True when a flush to the disk is to fail now.
bool DiskFlushFails();

}  // namespace tess::platform

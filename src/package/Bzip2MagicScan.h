// Searching a bzip2 stream for the 48-bit block magics that may start its blocks, at any bit
// offset, alone or split over threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess::bzip2 {

// Every bit in [from, to) where `magic` (48 bits) starts, in order. Coded data can hold the
// pattern by chance, so these are candidates, confirmed only by decoding. With more than `most`
// of them, some `most` + 1 of them (not in order).
std::vector<uint64_t> FindMagics(const uint8_t* data, size_t size, uint64_t from, uint64_t to,
                                 uint64_t magic, size_t most = SIZE_MAX);

// FindMagics with [from, to) cut into chunks on up to `threads` threads, the calling one among
// them: the same list, or when there are more than `most`, some `most` + 1 of them. Each chunk
// reads the bytes past its end that a magic starting inside it covers, so a magic across a
// chunk's edge is found once, by the chunk it starts in. Throws std::bad_alloc, on the calling
// thread, when a list cannot be had.
std::vector<uint64_t> FindMagicsOnThreads(const uint8_t* data, size_t size, uint64_t from,
                                          uint64_t to, uint64_t magic, size_t most,
                                          unsigned threads);

// The most candidates FindMagicsOnThreads holds at once for `most` on `threads` threads: each
// chunk's list, and the list they are put together in.
size_t MostMagicsHeld(size_t size, size_t most, unsigned threads);

}  // namespace tess::bzip2

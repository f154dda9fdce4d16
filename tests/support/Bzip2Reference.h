// libbz2 itself as the reference the bzip2 code of the package layer is held against, and inputs
// whose bzip2 block sizes are known in advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tess::testing {

// The stream of libbz2's one-shot BZ2_bzBuffToBuffCompress at `level` (work factor 0); empty if
// libbz2 fails, which no stream compares equal to (even no bytes make a stream of 14).
std::vector<uint8_t> LibBz2Compress(const std::vector<uint8_t>& input, int level = 9);

// libbz2's one-shot decode of `stream` into at most `expected` + 1 bytes; true if it accepts it.
bool LibBz2Decompress(const std::vector<uint8_t>& stream, size_t expected,
                      std::vector<uint8_t>& out);

// Seeded random bytes without two equal neighbours: bzip2's first run-length stage leaves each as
// one byte, so the size of a block is the size of its input.
std::vector<uint8_t> NoRuns(size_t size, uint32_t seed);

// Seeded text of short words and line ends, which bzip2 packs as text packs: several blocks of
// the best level once it passes a megabyte.
std::vector<uint8_t> WordText(size_t size, uint32_t seed);
// The same kind of text as a string, from a sequence of its own (the engine tests' entries).
std::string WordString(size_t size, unsigned seed);

}  // namespace tess::testing

// The bytes of an open file against bytes in memory, read a piece at a time, so that comparing a
// file of any size holds one piece of it, not all of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess {

namespace platform {
class File;
}

enum class ContentCompare {
  Same,
  Differs,    // every byte was read, and some differ
  ReadError,  // fewer bytes than `size` came, or the stream reported an error
  NoMemory,   // the piece buffer could not be had
};

// The largest piece read at once.
constexpr size_t kComparePiece = size_t{1} << 20;

// Reads `size` bytes of `file` from where it stands. A read fault outranks a difference, as it
// would were the file read whole before comparing: after the first difference the rest is still
// read, so a file that both differs and fails to read reports the read.
ContentCompare CompareFileContent(platform::File& file, const uint8_t* bytes, uint32_t size);

}  // namespace tess

// Comparing an open file with bytes in memory, piece by piece.
#include "engine/FileContentCompare.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/File.h"

namespace tess {

ContentCompare CompareFileContent(platform::File& file, const uint8_t* bytes, uint32_t size) {
  const size_t pieceSize = std::min<size_t>(size, kComparePiece);
  if (pieceSize == 0) {
    return ContentCompare::Same;
  }
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[pieceSize]);
  if (!piece) {
    return ContentCompare::NoMemory;
  }
  bool differs = false;
  for (size_t done = 0; done < size;) {
    const size_t want = std::min<size_t>(size - done, pieceSize);
    if (file.Read(piece.get(), want) != want || file.Error()) {
      return ContentCompare::ReadError;
    }
    differs = differs || std::memcmp(piece.get(), bytes + done, want) != 0;
    done += want;
  }
  return differs ? ContentCompare::Differs : ContentCompare::Same;
}

}  // namespace tess

#include "package/Bzip2BlockDecode.h"

#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "package/Bzip2Blocks.h"
#include "package/ForEachOnThreads.h"

namespace tess::bzip2 {

namespace {

constexpr uint64_t kEndBits = kMagicBits + kCrcBits;

// A piece of the stream decoded as a stream of its own: the bits [begin, end), from a block's
// magic to where the next block (or the stream's end) is taken to start.
struct Piece {
  uint64_t begin = 0;
  uint64_t end = 0;
  uint32_t crc = 0;
  bool decoded = false;
  std::vector<uint8_t> bytes;  // empty when decoded straight into the output
  size_t length = 0;
};

// Where the stream's end magic lies: the stream ends with it, its CRC and 0-7 padding bits.
// False unless exactly one place fits, so bytes after the stream (which the one-shot decode
// would ignore) or a damaged end are left to it.
bool FindEnd(const BitReader& reader, uint64_t bits, uint64_t& end, uint32_t& combinedCrc) {
  unsigned found = 0;
  for (unsigned padding = 0; padding < 8 && padding + kEndBits + kHeaderBits <= bits; ++padding) {
    const uint64_t at = bits - padding - kEndBits;
    if (reader.PeekAt(at, kMagicBits) == kEndMagic && reader.PeekAt(at + kEndBits, padding) == 0) {
      end = at;
      combinedCrc = static_cast<uint32_t>(reader.PeekAt(at + kMagicBits, kCrcBits));
      ++found;
    }
  }
  return found == 1;
}

// Decodes piece [begin, end) of `stream` as a one-block stream of `level`. Its bytes go to
// `direct` (room for `limit`) when given, else into piece.bytes, never more than `limit` of
// them. False when libbz2 refuses it, when it is not exactly one block ending at `end`, or when
// it would decode to more than `limit` bytes.
bool DecodePiece(const uint8_t* stream, int level, size_t limit, size_t estimate, uint8_t* direct,
                 Piece& piece) {
  const std::vector<uint8_t> one = OneBlockStream(stream, piece.begin, piece.end, level);
  bz_stream z{};
  if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) {
    return false;
  }
  z.next_in = const_cast<char*>(reinterpret_cast<const char*>(one.data()));
  z.avail_in = static_cast<unsigned int>(one.size());
  uint8_t* out = direct;
  size_t room = limit;
  if (direct == nullptr) {
    piece.bytes.resize(std::min(limit, estimate));
    out = piece.bytes.data();
    room = piece.bytes.size();
  }
  size_t length = 0;
  bool ended = false;
  bool failed = false;
  while (!ended && !failed) {
    z.next_out = reinterpret_cast<char*>(out + length);
    z.avail_out = static_cast<unsigned int>(room - length);
    const int rc = BZ2_bzDecompress(&z);
    const size_t produced = room - length - z.avail_out;
    length += produced;
    if (rc == BZ_STREAM_END) {
      ended = true;
    } else if (rc != BZ_OK || (produced == 0 && z.avail_out != 0)) {
      failed = true;  // refused, or stuck for want of input: the piece is cut short
    } else if (length == room) {
      if (room >= limit) {
        // Full: only the end may follow. Asked once more with no room, libbz2 reads on to it.
        z.next_out = reinterpret_cast<char*>(out + length);
        z.avail_out = 0;
        ended = BZ2_bzDecompress(&z) == BZ_STREAM_END;
        failed = !ended;
      } else {
        room = std::min(limit, room * 2);
        piece.bytes.resize(room);
        out = piece.bytes.data();
      }
    }
  }
  // The block must end exactly where the piece does: its end magic and CRC are then the last
  // bytes read, and nothing is left over.
  const bool exact = ended && z.avail_in == 0;
  BZ2_bzDecompressEnd(&z);
  if (!exact) {
    piece.bytes.clear();
    return false;
  }
  piece.bytes.resize(direct == nullptr ? length : 0);
  piece.bytes.shrink_to_fit();
  piece.length = length;
  return true;
}

// A piece that fails to decode usually means a false magic inside the coded data on one of
// its sides: it is joined with the next piece, this many times at most before the one-shot
// decode settles it.
constexpr size_t kMostJoins = 4;

}  // namespace

std::vector<uint64_t> FindMagics(const uint8_t* data, size_t size, uint64_t from, uint64_t to,
                                 uint64_t magic) {
  std::vector<uint64_t> found;
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  to = std::min(to, bits >= kMagicBits ? bits - kMagicBits + 1 : 0);
  if (from >= to) {
    return found;
  }
  const BitReader reader(data, size);
  // A magic starting `shift` bits into byte b covers bytes b+1 .. b+5 whole: those five bytes,
  // fixed for each shift, are searched for, and every hit is checked bit for bit.
  const size_t first = static_cast<size_t>(from / 8);
  const size_t last = std::min(size, static_cast<size_t>((to + 7) / 8) + 6);
  for (unsigned shift = 0; shift < 8; ++shift) {
    const uint64_t window = magic << (8 - shift);  // 56 bits, the magic at bit `shift`
    uint8_t key[5];
    for (int j = 0; j < 5; ++j) {
      key[j] = static_cast<uint8_t>(window >> (40 - 8 * j));
    }
    const std::boyer_moore_horspool_searcher searcher(key, key + sizeof key);
    const uint8_t* at = data + first;
    const uint8_t* stop = data + last;
    for (;;) {
      at = std::search(at, stop, searcher);
      if (at == stop) {
        break;
      }
      const size_t byte = static_cast<size_t>(at - data);
      if (byte >= 1) {
        const uint64_t bit = (byte - 1) * 8ull + shift;
        if (bit >= from && bit < to && reader.PeekAt(bit, kMagicBits) == magic) {
          found.push_back(bit);
        }
      }
      ++at;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool MayHoldSeveralBlocks(const uint8_t* stream, size_t size, size_t outputSize) {
  if (size < kHeaderBytes || stream[0] != 'B' || stream[1] != 'Z' || stream[2] != 'h' ||
      stream[3] < '1' || stream[3] > '9') {
    return false;
  }
  return outputSize > MaxBlockBytes(stream[3] - '0') / 5 * 4;
}

bool DecodeBlocksApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                       unsigned threads) {
  return DecodeBlocksApart(stream, size, output, outputSize, [threads](size_t) { return threads; });
}

bool DecodeBlocksApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                       const std::function<unsigned(size_t pieces)>& threadsFor) {
  if (!MayHoldSeveralBlocks(stream, size, outputSize) || outputSize == 0) {
    return false;
  }
  const int level = stream[3] - '0';
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  const BitReader reader(stream, size);
  uint64_t end = 0;
  uint32_t storedCrc = 0;
  if (!FindEnd(reader, bits, end, storedCrc) ||
      reader.PeekAt(kHeaderBits, kMagicBits) != kBlockMagic) {
    return false;
  }
  const std::vector<uint64_t> starts = FindMagics(stream, size, kHeaderBits, end, kBlockMagic);
  if (starts.size() < 2 || starts.front() != kHeaderBits) {
    return false;
  }
  std::vector<Piece> pieces(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    pieces[i].begin = starts[i];
    pieces[i].end = i + 1 < starts.size() ? starts[i + 1] : end;
    pieces[i].crc = static_cast<uint32_t>(reader.PeekAt(starts[i] + kMagicBits, kCrcBits));
  }
  // Each piece's share of the output, guessed from its share of the coded bits, with room to
  // spare; a piece that needs more grows.
  const uint64_t codedBits = end - kHeaderBits;
  auto estimate = [&](const Piece& piece) {
    const double share = static_cast<double>(piece.end - piece.begin) / codedBits;
    return static_cast<size_t>(share * 1.25 * static_cast<double>(outputSize)) + 65536;
  };
  const unsigned threads = threadsFor(pieces.size());
  if (threads == 0) {
    return false;
  }
  // The first piece starts the output, so it is decoded into place.
  ForEachOnThreads(pieces.size(), threads, [&](size_t i) {
    pieces[i].decoded = DecodePiece(stream, level, outputSize, estimate(pieces[i]),
                                    i == 0 ? output : nullptr, pieces[i]);
  });
  // In order from the first block, whose start is certain: a piece that decoded ends exactly
  // where the next block starts, so that one's start is certain too.
  size_t offset = 0;
  uint32_t combined = 0;
  for (size_t i = 0; i < pieces.size();) {
    size_t next = i + 1;
    if (!pieces[i].decoded) {
      // A damaged block shows as a failed piece followed by a good one: the one-shot decode
      // answers for it. Otherwise a false magic cut the block short: join it to the next piece.
      if (next < pieces.size() && pieces[next].decoded) {
        return false;
      }
      size_t joins = 0;
      while (!pieces[i].decoded) {
        if (next >= pieces.size() || ++joins > kMostJoins) {
          return false;
        }
        pieces[i].end = pieces[next].end;
        pieces[next].bytes.clear();
        ++next;
        pieces[i].decoded = DecodePiece(stream, level, outputSize, estimate(pieces[i]),
                                        i == 0 ? output : nullptr, pieces[i]);
      }
    }
    Piece& piece = pieces[i];
    if (piece.length > outputSize - offset) {
      return false;  // the one-shot decode would run out of room
    }
    if (i != 0) {
      std::memcpy(output + offset, piece.bytes.data(), piece.length);
      std::vector<uint8_t>().swap(piece.bytes);
    }
    offset += piece.length;
    combined = CombineCrc(combined, piece.crc);
    i = next;
  }
  return offset == outputSize && combined == storedCrc;
}

bool DecodeWhole(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize) {
  unsigned int produced = static_cast<unsigned int>(outputSize);
  const int rc =
      BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(output), &produced,
                                 const_cast<char*>(reinterpret_cast<const char*>(stream)),
                                 static_cast<unsigned int>(size), 0, 0);
  return rc == BZ_OK && produced == outputSize;
}

bool DecodeStream(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                  const std::function<unsigned(size_t pieces)>& threadsFor) {
  if (DecodeBlocksApart(stream, size, output, outputSize, threadsFor)) {
    return true;
  }
  return DecodeWhole(stream, size, output, outputSize);
}

bool DecodeStream(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                  unsigned threads) {
  if (threads > 1 && DecodeBlocksApart(stream, size, output, outputSize, threads)) {
    return true;
  }
  return DecodeWhole(stream, size, output, outputSize);
}

}  // namespace tess::bzip2

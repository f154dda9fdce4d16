#include "package/Bzip2BlockDecode.h"

#include <bzlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

#include "package/Bzip2Blocks.h"
#include "package/DecodeCores.h"
#include "package/DecodeMemory.h"
#include "package/DecodePrefix.h"
#include "package/DecodeStop.h"
#include "package/JoinableLoops.h"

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
  bool finished = false;  // its decode ended, decoded or not (under the placement's lock)
  DecoderBuffer bytes;    // empty when decoded straight into the output
  size_t length = 0;
};

// The pieces decoded apart are put in place in order as soon as every piece before them is, so
// that only a window of them waits beside the output instead of all of it: a piece starts only
// while fewer bytes than this wait, or when it is the next to be put in place.
constexpr size_t kPieceWindowBytes = kPieceBytesHeld / 2;

// Where the pieces put in place end: the first `placed` pieces fill the output up to `offset`,
// their CRCs combined into `combined`. `broken` stops it at a piece that did not decode (a false
// magic or a damaged block, settled after the loop) or would overrun the output.
struct Placement {
  std::mutex mutex;
  std::condition_variable advanced;
  size_t placed = 0;
  size_t offset = 0;
  uint32_t combined = 0;
  size_t waiting = 0;  // bytes of decoded pieces not yet in place
  bool broken = false;
};

// How a piece's decode ended.
enum class PieceResult : uint8_t { Decoded, Refused, NoMemory };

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

// libbz2's decoder with its state counted (and refusable) as the decoder's own memory.
bool StartDecoder(bz_stream& z) {
  z = bz_stream{};
  z.bzalloc = AllocateDecoderState;
  z.bzfree = FreeDecoderState;
  return BZ2_bzDecompressInit(&z, 0, 0) == BZ_OK;
}

// The piece's block cut out as a stream of its own: the header, the block's bits, the end with
// the block's CRC as the stream's (what OneBlockStream makes, in a buffer of the decoder's, so
// that no memory is had by throwing). Its length in bytes, or 0 when the memory cannot be had.
size_t PieceStream(const uint8_t* stream, int level, const Piece& piece, DecoderBuffer& out) {
  const uint64_t bits = kHeaderBits + (piece.end - piece.begin) + kEndBits;
  const size_t length = static_cast<size_t>((bits + 7) / 8);
  if (!out.Allocate(DecodeAllocation::PieceStream, length)) {
    return 0;
  }
  uint8_t* bytes = out.Data();
  std::memset(bytes, 0, length);
  bytes[0] = 'B';
  bytes[1] = 'Z';
  bytes[2] = 'h';
  bytes[3] = static_cast<uint8_t>('0' + level);
  const BitReader reader(stream, static_cast<size_t>((piece.end + 7) / 8));
  size_t at = kHeaderBytes;
  uint64_t bit = piece.begin;
  for (; bit + 8 <= piece.end; bit += 8) {
    bytes[at++] = static_cast<uint8_t>(reader.PeekAt(bit, 8));
  }
  // The block's last bits, then the end: each bit into place behind them.
  uint64_t position = static_cast<uint64_t>(at) * 8;
  auto put = [&](uint64_t value, unsigned count) {
    for (unsigned i = count; i-- > 0; ++position) {
      if ((value >> i) & 1) {
        bytes[position / 8] |= static_cast<uint8_t>(0x80 >> (position % 8));
      }
    }
  };
  const unsigned tail = static_cast<unsigned>(piece.end - bit);
  put(reader.PeekAt(bit, tail), tail);
  put(kEndMagic, kMagicBits);
  put(piece.crc, kCrcBits);
  return length;
}

// Decodes piece [begin, end) of `stream` as a one-block stream of `level`. Its bytes go to
// `direct` (room for `limit`) when given, else into piece.bytes, never more than `limit` of
// them. Refused when libbz2 refuses it, when it is not exactly one block ending at `end`, or when
// it would decode to more than `limit` bytes; NoMemory when the piece's memory cannot be had.
// Whatever the piece held is given back unless it decoded.
PieceResult DecodePiece(const uint8_t* stream, int level, size_t limit, size_t estimate,
                        uint8_t* direct, Piece& piece) {
  piece.bytes.Reset();
  piece.length = 0;
  DecoderBuffer one;
  const size_t oneLength = PieceStream(stream, level, piece, one);
  if (oneLength == 0) {
    return PieceResult::NoMemory;
  }
  bz_stream z;
  if (!StartDecoder(z)) {
    return PieceResult::NoMemory;
  }
  z.next_in = reinterpret_cast<char*>(one.Data());
  z.avail_in = static_cast<unsigned int>(oneLength);
  uint8_t* out = direct;
  size_t room = limit;
  bool noMemory = false;
  if (direct == nullptr) {
    room = std::min(limit, estimate);
    noMemory = !piece.bytes.Allocate(DecodeAllocation::PieceBytes, room);
    out = piece.bytes.Data();
  }
  size_t length = 0;
  bool ended = false;
  bool failed = noMemory;
  while (!ended && !failed) {
    z.next_out = reinterpret_cast<char*>(out + length);
    z.avail_out = static_cast<unsigned int>(room - length);
    const int rc = BZ2_bzDecompress(&z);
    const size_t produced = room - length - z.avail_out;
    length += produced;
    if (rc == BZ_STREAM_END) {
      ended = true;
    } else if (rc == BZ_MEM_ERROR) {
      noMemory = failed = true;
    } else if (rc != BZ_OK || (produced == 0 && z.avail_out != 0)) {
      failed = true;  // refused, or stuck for want of input: the piece is cut short
    } else if (length == room) {
      if (room >= limit) {
        // Full: only the end may follow. Asked once more with no room, libbz2 reads on to it.
        z.next_out = reinterpret_cast<char*>(out + length);
        z.avail_out = 0;
        ended = BZ2_bzDecompress(&z) == BZ_STREAM_END;
        failed = !ended;
      } else if (piece.bytes.Grow(DecodeAllocation::PieceBytes, std::min(limit, room * 2),
                                  length)) {
        room = piece.bytes.Size();
        out = piece.bytes.Data();
      } else {
        noMemory = failed = true;
      }
    }
  }
  // The block must end exactly where the piece does: its end magic and CRC are then the last
  // bytes read, and nothing is left over.
  const bool exact = ended && z.avail_in == 0;
  BZ2_bzDecompressEnd(&z);
  if (!exact) {
    piece.bytes.Reset();
    return noMemory ? PieceResult::NoMemory : PieceResult::Refused;
  }
  if (direct == nullptr && length < piece.bytes.Size()) {
    // Kept until it is put in place: only its own bytes. Where no smaller block can be had,
    // the larger one stays.
    piece.bytes.Grow(DecodeAllocation::PieceBytes, length, length);
  }
  piece.length = length;
  return PieceResult::Decoded;
}

// A piece that fails to decode usually means a false magic inside the coded data on one of
// its sides: it is joined with the next piece, this many times at most before the one-shot
// decode settles it.
constexpr size_t kMostJoins = 4;

// The most a block of `level` decodes to: at most level * 100,000 run-length coded bytes, and
// each five of them (four equal bytes and a count) stand for up to 255.
constexpr size_t MaxBlockOutput(int level) {
  return static_cast<size_t>(level) * 100000 / 5 * 255 + 255;
}

// The most candidates worth taking apart: each block but the last of a stream as the packager
// writes it holds MaxBlockBytes(level) coded bytes, which decode to at least four fifths as
// many; room is left for as many false magics again. A stream with more (many tiny blocks, or
// magics planted in its data) is left to the one-shot decode, whose memory does not grow with it.
size_t MostPieces(int level, size_t outputSize) {
  const size_t blocks = outputSize / (MaxBlockBytes(level) / 5 * 4) + 1;
  return 2 * blocks + 16;
}

}  // namespace

bool MayHoldSeveralBlocks(const uint8_t* stream, size_t size, size_t outputSize) {
  if (size < kHeaderBytes || stream[0] != 'B' || stream[1] != 'Z' || stream[2] != 'h' ||
      stream[3] < '1' || stream[3] > '9') {
    return false;
  }
  return outputSize > MaxBlockBytes(stream[3] - '0') / 5 * 4;
}

bool DecodeBlocksApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                       unsigned threads) {
  return DecodeBlocksApart(stream, size, output, outputSize, threads,
                           [threads](size_t) { return threads; });
}

namespace {

bool TakeApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
               unsigned scanThreads, const std::function<unsigned(size_t pieces)>& threadsFor) {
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
  const size_t most = MostPieces(level, outputSize);
  HeldBytes tableHeld;
  if (!tableHeld.Take(DecodeAllocation::PieceTable,
                      MostMagicsHeld(size, most, scanThreads) * sizeof(uint64_t))) {
    return false;
  }
  const std::vector<uint64_t> starts =
      FindMagicsOnThreads(stream, size, kHeaderBits, end, kBlockMagic, most, scanThreads);
  if (starts.size() < 2 || starts.size() > most || starts.front() != kHeaderBits ||
      !tableHeld.Take(DecodeAllocation::PieceTable, starts.size() * sizeof(Piece))) {
    return false;
  }
  std::vector<Piece> pieces(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    pieces[i].begin = starts[i];
    pieces[i].end = i + 1 < starts.size() ? starts[i + 1] : end;
    pieces[i].crc = static_cast<uint32_t>(reader.PeekAt(starts[i] + kMagicBits, kCrcBits));
  }
  // Each piece's share of the output, guessed from its share of the coded bits, with room to
  // spare; a piece that needs more grows, up to what one block can hold.
  const uint64_t codedBits = end - kHeaderBits;
  const size_t limit = std::min(outputSize, MaxBlockOutput(level));
  auto estimate = [&](const Piece& piece) {
    const double share = static_cast<double>(piece.end - piece.begin) / codedBits;
    return static_cast<size_t>(share * 1.25 * static_cast<double>(outputSize)) + 65536;
  };
  const unsigned threads = threadsFor(pieces.size());
  if (threads == 0) {
    return false;
  }
  // Pieces that decode to more than the whole output cannot all be blocks of this stream, and a
  // piece that finds no memory leaves the stream to the one-shot decode: either stops the rest.
  std::atomic<uint64_t> produced{0};
  std::atomic<bool> stop{false};
  // A decode told to stop (DecodeStop.h) starts no more pieces, on any of its threads.
  const std::atomic<bool>* stopFlag = DecodeStopFlag();
  Placement placement;
  // The output's first bytes, final as pieces are put in place, for a reader of the first
  // records (DecodePrefix.h); the caller withdraws them.
  DecodePrefix* prefix = CurrentDecodePrefix();
  // Puts in place what follows the pieces in place; under the placement's lock.
  auto advance = [&] {
    while (!placement.broken && placement.placed < pieces.size() &&
           pieces[placement.placed].finished) {
      Piece& piece = pieces[placement.placed];
      if (!piece.decoded || piece.length > outputSize - placement.offset) {
        placement.broken = true;
        break;
      }
      if (placement.placed != 0) {
        std::memcpy(output + placement.offset, piece.bytes.Data(), piece.length);
        placement.waiting -= piece.length;
        piece.bytes.Reset();
      }
      placement.offset += piece.length;
      placement.combined = CombineCrc(placement.combined, piece.crc);
      ++placement.placed;
    }
    if (prefix != nullptr && placement.offset > 0) {
      prefix->Produced(output, placement.offset);
    }
    placement.advanced.notify_all();
  };
  // The first piece starts the output, so it is decoded into place. Cores that come idle while
  // the pieces are decoded join in (JoinableLoops.h), each with a helper's memory.
  ForEachJoinable(pieces.size(), threads - 1, static_cast<unsigned>(pieces.size()),
                  BlockHelperBytes(level), [&](size_t i) {
                    {
                      // The piece next to be put in place is being decoded by the thread that took
                      // it (they are taken in order), or has ended and broke the placement: the
                      // wait always ends.
                      std::unique_lock<std::mutex> lock(placement.mutex);
                      placement.advanced.wait(lock, [&] {
                        return i == placement.placed || placement.waiting < kPieceWindowBytes ||
                               placement.broken || stop || StopSet(stopFlag);
                      });
                    }
                    if (stop || StopSet(stopFlag)) {
                      const std::lock_guard<std::mutex> lock(placement.mutex);
                      pieces[i].finished = true;
                      advance();
                      return;
                    }
                    const PieceResult result =
                        DecodePiece(stream, level, limit, estimate(pieces[i]),
                                    i == 0 ? output : nullptr, pieces[i]);
                    pieces[i].decoded = result == PieceResult::Decoded;
                    if (result == PieceResult::NoMemory) {
                      stop = true;
                    } else if (pieces[i].decoded && (produced += pieces[i].length) > outputSize) {
                      stop = true;
                    }
                    const std::lock_guard<std::mutex> lock(placement.mutex);
                    pieces[i].finished = true;
                    if (i != 0 && pieces[i].decoded) {
                      placement.waiting += pieces[i].length;
                    }
                    advance();
                  });
  if (stop || StopSet(stopFlag)) {
    return false;
  }
  // The rest in order from the first piece not in place, whose start is certain: a piece that
  // decoded ends exactly where the next block starts, so that one's start is certain too.
  size_t offset = placement.offset;
  uint32_t combined = placement.combined;
  for (size_t i = placement.placed; i < pieces.size();) {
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
        pieces[next].bytes.Reset();
        ++next;
        const PieceResult result = DecodePiece(stream, level, limit, estimate(pieces[i]),
                                               i == 0 ? output : nullptr, pieces[i]);
        if (result == PieceResult::NoMemory) {
          return false;
        }
        pieces[i].decoded = result == PieceResult::Decoded;
      }
    }
    Piece& piece = pieces[i];
    if (piece.length > outputSize - offset) {
      return false;  // the one-shot decode would run out of room
    }
    if (i != 0) {
      std::memcpy(output + offset, piece.bytes.Data(), piece.length);
      piece.bytes.Reset();
    }
    offset += piece.length;
    combined = CombineCrc(combined, piece.crc);
    i = next;
  }
  return offset == outputSize && combined == storedCrc;
}

}  // namespace

bool DecodeBlocksApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                       unsigned scanThreads,
                       const std::function<unsigned(size_t pieces)>& threadsFor) {
  try {
    return TakeApart(stream, size, output, outputSize, scanThreads, threadsFor);
  } catch (const std::bad_alloc&) {
    return false;  // what it held is given back; the one-shot decode needs far less
  }
}

StreamResult DecodeWhole(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize) {
  // libbz2's one-shot buffer decode, through the stream calls so that its state is counted: all
  // the input and the whole output, which must reach the stream's end having filled the output
  // exactly; anything after the stream's end is not read.
  if (output == nullptr || size > UINT_MAX || outputSize > UINT_MAX) {
    return StreamResult::Refused;
  }
  bz_stream z;
  if (!StartDecoder(z)) {
    return StreamResult::NoMemory;
  }
  z.next_in = const_cast<char*>(reinterpret_cast<const char*>(stream));
  z.avail_in = static_cast<unsigned int>(size);
  // The output in slices, which libbz2 fills exactly as one call fills all of it, so that a
  // decode told to stop (DecodeStop.h) ends between them; it then reads as refused.
  constexpr size_t kSlice = 1u << 20;
  const std::atomic<bool>* stopFlag = DecodeStopFlag();
  DecodePrefix* prefix = CurrentDecodePrefix();  // withdrawn by the caller
  size_t produced = 0;
  int rc = BZ_OK;
  for (;;) {
    const size_t room = std::min(kSlice, outputSize - produced);
    z.next_out = reinterpret_cast<char*>(output + produced);
    z.avail_out = static_cast<unsigned int>(room);
    rc = BZ2_bzDecompress(&z);
    produced += room - z.avail_out;
    if (prefix != nullptr && produced > 0) {
      prefix->Produced(output, produced);
    }
    if (rc != BZ_OK || z.avail_out != 0 || produced == outputSize || StopSet(stopFlag)) {
      break;
    }
  }
  BZ2_bzDecompressEnd(&z);
  if (rc == BZ_MEM_ERROR) {
    return StreamResult::NoMemory;
  }
  return rc == BZ_STREAM_END && produced == outputSize ? StreamResult::Decoded
                                                       : StreamResult::Refused;
}

StreamResult DecodeStream(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                          unsigned threads) {
  if (threads > 1 && DecodeBlocksApart(stream, size, output, outputSize, threads)) {
    return StreamResult::Decoded;
  }
  return DecodeWhole(stream, size, output, outputSize);
}

}  // namespace tess::bzip2

// Decompressing one bzip2 stream with its blocks on several threads. Each block is cut out of
// the stream, given a header and an end of its own and decoded by libbz2 alone; the pieces are
// then put together in order. The result is accepted only when it is exactly what libbz2's
// one-shot decode of the whole stream gives, so a caller that falls back to the one-shot decode
// whenever this declines gets the same bytes and the same success or failure in every case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "package/Bzip2MagicScan.h"

namespace tess::bzip2 {

// False when `outputSize` bytes cannot have come from more than one block of a stream with
// this header (one block of level L holds at most L * 100,000 run-length coded bytes, which
// decode to at least four fifths as many), so the search for blocks is not worth its time.
bool MayHoldSeveralBlocks(const uint8_t* stream, size_t size, size_t outputSize);

// What the pieces of a stream decoded apart hold beside its output, as a rule: they are put in
// place in order as soon as they can be, a piece starts only while half of this waits, and each
// thread adds the piece it decodes (about a block's size: one of long runs decodes to more, and
// its memory is had as it grows, never more than the output).
constexpr size_t kPieceBytesHeld = 32u << 20;

// How a whole stream's decode ended: NoMemory when libbz2 could not have its state.
enum class StreamResult : uint8_t { Decoded, Refused, NoMemory };

// Decodes the bzip2 stream `stream[0, size)` into `output`, with `threads` threads (the caller's
// among them), its blocks apart. What it holds beside `output` is its own memory
// (DecodeMemory.h): the pieces waiting to be put in place (kPieceBytesHeld as a rule, never more
// than the output's size and one block per thread), and per thread libbz2's state and one block
// of the stream. It takes a stream apart only into as many pieces as a stream the packager writes
// can have (with room for false magics), and declines any other, and whenever its memory cannot be
// had. True only when libbz2's one-shot decode of the stream into a buffer of `outputSize` bytes
// succeeds, fills it exactly, and gives what `output` now holds. False whenever that is not certain
// (one block only, a damaged or truncated stream, bytes after the stream's end, a block that cannot
// be told apart): `output` is then undefined and the caller decodes in one piece, which gives the
// answer, failure included.
bool DecodeBlocksApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                       unsigned threads);
// The same, searching for the blocks with `scanThreads` threads and asking `threadsFor` how many
// threads to decode them with once it knows how many pieces the stream falls into (not asked
// when it declines before); 0 declines.
bool DecodeBlocksApart(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                       unsigned scanThreads,
                       const std::function<unsigned(size_t pieces)>& threadsFor);

// The one-shot decode: Decoded when the stream decodes to exactly `outputSize` bytes, as
// BZ2_bzBuffToBuffDecompress (fast mode) would say, with libbz2's state counted.
StreamResult DecodeWhole(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize);

// DecodeBlocksApart when it applies, else (and when it declines) DecodeWhole.
StreamResult DecodeStream(const uint8_t* stream, size_t size, uint8_t* output, size_t outputSize,
                          unsigned threads);

}  // namespace tess::bzip2

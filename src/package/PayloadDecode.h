// Decoding one payload, pure: no installer state, no failure texts, so that it can run on any
// thread. The package image's loads (PackageImage.h) are thin wrappers over these steps and turn a
// fault into its failure text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ContentBlock.h"

namespace tess {

// The decoding step that refused a payload, in the order the steps run.
enum class DecodeFault : uint8_t {
  None,
  NoBytes,     // "Not enough memory": nothing to decode
  Checksum,    // "Data checksum error"
  Decipher,    // "Data decoding error"
  Decompress,  // "Data uncompression error"
  Validate,    // "Data validation error"
  // "Not enough memory": a step could not have the memory it needs (the content block, or
  // libbz2's state); the payload may be good.
  OutOfMemory,
  // Told to stop before it was decoded (DecodeStop.h): its look-ahead is ending and nobody takes
  // the result, which says nothing about the payload.
  Stopped,
};

// What a payload's descriptor says about decoding it.
struct PayloadKeys {
  const uint8_t* digest;  // 16 bytes
  const uint8_t* key;     // 32 bytes
  const uint8_t* iv;      // 8 bytes
  uint32_t unpackedSize;
};

// A decoded content: the block, its length and its records.
struct DecodedContent {
  ContentBlock content;
  uint32_t contentLength = 0;
  int32_t entryCount = 0;
  uint8_t computedDigest[16] = {};
};

// Deciphering: deciphers `content` in place (a shared block is copied first) and reads the stream
// length N into `streamLength`. False, deciphering nothing, for a length that is not a positive
// multiple of 8; false after deciphering when N lies outside the frame.
bool DecipherPayload(ContentBlock& content, const uint8_t key[32], const uint8_t iv[8],
                     uint32_t& streamLength);

// Decompressing: a stream length equal to `unpackedSize` is stored content; otherwise the first
// `contentLength` bytes are decompressed into a block of exactly `unpackedSize` bytes, which
// replaces `content`. `contentLength` becomes the produced length. Decompress when the stream
// does not give exactly that; OutOfMemory when the output block or libbz2's state cannot be had
// (a decode with the blocks apart that finds no memory falls back to the one-piece decode first).
DecodeFault DecompressPayload(ContentBlock& content, uint32_t& contentLength,
                              uint32_t unpackedSize);

// Validation: counts the records of the first `length` bytes at `start`; 0 and false when they are
// not a valid run of records.
bool CountRecords(const uint8_t* start, uint32_t length, int32_t& entryCount);

// The first record named `name` (ignoring A-Z case) among the records that begin the `length`
// bytes at `start`, a prefix of a content: Found (its time in `fileTime`) when it and every record
// before it are whole there and pass CountRecords' rules; Invalid when a record there breaks them
// (the content cannot be valid); NeedMore otherwise.
enum class PrefixSearch : uint8_t { Found, NeedMore, Invalid };
PrefixSearch FindInRecordPrefix(const uint8_t* start, size_t length, const char* name,
                                uint32_t& fileTime);

// The whole decode of the encoded bytes in `out.content`: the digest check, deciphering,
// decompressing and validation, in this order, up to the first step that refuses them. A decode
// told to stop (DecodeStop.h) ends between its steps, or between the slices of its stream.
DecodeFault DecodePayload(const PayloadKeys& keys, DecodedContent& out);
// The same for encoded bytes that `out.content` holds a copy of, while `pristine` (as many bytes)
// stays as it is until the decode returns (a built-in payload in the program's image): its
// digest is computed on an idle core while the copy is deciphered and decompressed, and decides
// as it does above. With no core idle, it is DecodePayload.
DecodeFault DecodePayload(const PayloadKeys& keys, DecodedContent& out, const uint8_t* pristine);

}  // namespace tess

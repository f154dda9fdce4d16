// The decoding pipeline: payload -> MD5 check -> Blowfish-CBC -> bzip2 (or stored) -> records.
#include "package/PayloadDecode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "package/Blowfish.h"
#include "package/Bzip2BlockDecode.h"
#include "package/CbcOnThreads.h"
#include "package/DecodeAhead.h"
#include "package/DecodeCores.h"
#include "package/DecodeMemory.h"
#include "package/DecodePrefix.h"
#include "package/DecodeStop.h"
#include "package/LittleEndian.h"
#include "package/Md5.h"
#include "package/WorkChunks.h"
#include "package/WorkerThreads.h"

namespace tess {

bool DecipherPayload(ContentBlock& content, const uint8_t key[32], const uint8_t iv[8],
                     uint32_t& streamLength) {
  streamLength = 0;
  Blowfish cipher;
  cipher.SetKey(key, Blowfish::kKeyLength);
  const uint32_t length = content.Length();
  // The frame ends in a 4-byte stream length, so a payload has at least one block.
  if (length < 8 || length % 8 != 0) {
    return false;
  }
  uint8_t* bytes = content.WritableBytes();
  if (bytes == nullptr) {
    return false;
  }
  {
    // The chunks on the cores nobody decodes with; with none free, all of it on this thread.
    const DecodingThread self;
    const BorrowedCores helpers(ThreadsWorthAsking(length, DecodeWorkerCount()) - 1, 0);
    DecryptCbcOnThreads(cipher, bytes, length, iv, 1 + helpers.Count());
  }
  const uint32_t framed = LoadLe32(bytes + length - 4);
  if (framed > length - 4 || length - 4 - framed > 7) {
    return false;
  }
  streamLength = framed;
  return true;
}

DecodeFault DecompressPayload(ContentBlock& content, uint32_t& contentLength,
                              uint32_t unpackedSize) {
  if (unpackedSize == contentLength) {
    return content.HasBytes() ? DecodeFault::None : DecodeFault::Decompress;  // stored
  }
  const uint32_t streamLength = contentLength <= content.Length() ? contentLength : 0;
  if (streamLength == 0) {
    return DecodeFault::Decompress;
  }
  const size_t outputSize = unpackedSize > 0 ? unpackedSize : 1;
  std::unique_ptr<uint8_t[]> output(MayAllocate(DecodeAllocation::Output, outputSize)
                                        ? new (std::nothrow) uint8_t[outputSize]
                                        : nullptr);
  if (!output) {
    return DecodeFault::OutOfMemory;
  }
  // A reader of the first records may look at the output while it fills (DecodePrefix.h); it
  // is withdrawn before the output goes, and before a fallback writes it again from the start.
  DecodePrefix* prefix = CurrentDecodePrefix();
  const PrefixWithdrawal withdrawal(prefix);
  const uint8_t* stream = content.Bytes();
  bzip2::StreamResult decoded = bzip2::StreamResult::Refused;
  if (bzip2::MayHoldSeveralBlocks(stream, streamLength, unpackedSize) && DecodeWorkerCount() > 1) {
    // The search for its blocks on the cores nobody decodes with (it holds no more than its
    // list of candidates), then its blocks on those cores again, borrowed anew once the blocks
    // are found and as far as the helpers' memory allows. With none free they are still taken
    // apart: cores that come idle later join in.
    const DecodingThread self;
    std::optional<BorrowedCores> helpers;
    helpers.emplace(ThreadsWorthAsking(streamLength, DecodeWorkerCount()) - 1, 0);
    const unsigned scanThreads = 1 + helpers->Count();
    const uint64_t perHelper = BlockHelperBytes(stream[3] - '0');
    const bool apart =
        bzip2::DecodeBlocksApart(stream, streamLength, output.get(), unpackedSize, scanThreads,
                                 [&helpers, perHelper](size_t pieces) {
                                   helpers.reset();
                                   helpers.emplace(static_cast<unsigned>(pieces - 1), perHelper);
                                   return 1 + helpers->Count();
                                 });
    // The one-piece decode that answers when they are not taken apart needs no borrowed core.
    helpers.reset();
    if (!apart && prefix != nullptr) {
      prefix->Withdraw();
    }
    if (!apart && DecodeStopped()) {
      return DecodeFault::Stopped;  // not started again in one piece
    }
    decoded = apart ? bzip2::StreamResult::Decoded
                    : bzip2::DecodeWhole(stream, streamLength, output.get(), unpackedSize);
  } else {
    decoded = bzip2::DecodeWhole(stream, streamLength, output.get(), unpackedSize);
  }
  if (decoded != bzip2::StreamResult::Decoded) {
    if (DecodeStopped()) {
      return DecodeFault::Stopped;  // cut short on purpose: not a fault of the stream
    }
    return decoded == bzip2::StreamResult::NoMemory ? DecodeFault::OutOfMemory
                                                    : DecodeFault::Decompress;
  }
  // The output becomes the content as it is: one payload and one content, never a third copy.
  content.Adopt(std::move(output), unpackedSize);
  contentLength = unpackedSize;
  return DecodeFault::None;
}

namespace {

// The digest of `length` bytes, in slices between which a decode told to stop ends (false).
bool DigestUnlessStopped(const uint8_t* bytes, size_t length, const std::atomic<bool>* stop,
                         uint8_t digest[16]) {
  constexpr size_t kSlice = 4u << 20;
  Md5 md5;
  for (size_t done = 0; done < length;) {
    if (StopSet(stop)) {
      return false;
    }
    const size_t slice = std::min(kSlice, length - done);
    md5.Update(bytes + done, slice);
    done += slice;
  }
  md5.Final(digest);
  return true;
}

bool DigestUnlessStopped(const ContentBlock& content, uint8_t digest[16]) {
  return DigestUnlessStopped(content.Bytes(), content.Length(), DecodeStopFlag(), digest);
}

// The steps after the digest check.
DecodeFault DecodeChecked(const PayloadKeys& keys, DecodedContent& out) {
  if (out.content.ShareCount() > 1 && out.content.WritableBytes() == nullptr) {
    return DecodeFault::OutOfMemory;  // no private copy to decipher in place
  }
  if (DecodeStopped()) {
    return DecodeFault::Stopped;
  }
  if (!DecipherPayload(out.content, keys.key, keys.iv, out.contentLength)) {
    return DecodeFault::Decipher;
  }
  if (DecodeStopped()) {
    return DecodeFault::Stopped;
  }
  if (const DecodeFault fault =
          DecompressPayload(out.content, out.contentLength, keys.unpackedSize);
      fault != DecodeFault::None) {
    return fault;
  }
  const uint32_t valid =
      out.contentLength <= out.content.Length() ? out.contentLength : out.content.Length();
  if (!CountRecords(out.content.Bytes(), valid, out.entryCount)) {
    return DecodeFault::Validate;
  }
  return DecodeFault::None;
}

}  // namespace

DecodeFault DecodePayload(const PayloadKeys& keys, DecodedContent& out) {
  out.contentLength = 0;
  out.entryCount = 0;
  if (!out.content.HasBytes()) {
    return DecodeFault::NoBytes;
  }
  if (!DigestUnlessStopped(out.content, out.computedDigest)) {
    return DecodeFault::Stopped;
  }
  if (std::memcmp(out.computedDigest, keys.digest, sizeof out.computedDigest) != 0) {
    return DecodeFault::Checksum;
  }
  if (DecodePrefix* prefix = CurrentDecodePrefix()) {
    prefix->DigestMatched();
  }
  return DecodeChecked(keys, out);
}

DecodeFault DecodePayload(const PayloadKeys& keys, DecodedContent& out, const uint8_t* pristine) {
  if (pristine == nullptr || !out.content.HasBytes() || DecodeWorkerCount() <= 1) {
    return DecodePayload(keys, out);
  }
  const DecodingThread self;
  const BorrowedCores core(1, 0);
  const std::atomic<bool>* stop = DecodeStopFlag();
  DecodePrefix* prefix = CurrentDecodePrefix();
  const size_t length = out.content.Length();
  bool digested = false;
  WorkerThreads digester;
  const bool apart = core.Count() > 0 && digester.Start(1, [&] {
    digested = DigestUnlessStopped(pristine, length, stop, out.computedDigest);
    if (digested && prefix != nullptr &&
        std::memcmp(out.computedDigest, keys.digest, sizeof out.computedDigest) == 0) {
      prefix->DigestMatched();
    }
  }) == 1;
  if (!apart) {
    return DecodePayload(keys, out);
  }
  out.contentLength = 0;
  out.entryCount = 0;
  const DecodeFault fault = DecodeChecked(keys, out);
  digester.Join();
  if (!digested) {
    return DecodeFault::Stopped;
  }
  if (std::memcmp(out.computedDigest, keys.digest, sizeof out.computedDigest) != 0) {
    // What the steps made of bytes that are not the payload is dropped with the answer.
    out.contentLength = 0;
    out.entryCount = 0;
    return DecodeFault::Checksum;
  }
  return fault;
}

}  // namespace tess

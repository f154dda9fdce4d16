// The decoding pipeline: payload -> MD5 check -> Blowfish-CBC -> bzip2 (or stored) -> records.
#include "package/PayloadDecode.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "package/Blowfish.h"
#include "package/Bzip2BlockDecode.h"
#include "package/DecodeAhead.h"
#include "package/DecodeCores.h"
#include "package/LittleEndian.h"
#include "package/Md5.h"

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
  cipher.DecryptCbc(bytes, length, iv);
  const uint32_t framed = LoadLe32(bytes + length - 4);
  if (framed > length - 4 || length - 4 - framed > 7) {
    return false;
  }
  streamLength = framed;
  return true;
}

bool DecompressPayload(ContentBlock& content, uint32_t& contentLength, uint32_t unpackedSize) {
  if (unpackedSize == contentLength) {
    return content.HasBytes();  // stored: padding and stream length stay after the content
  }
  const uint32_t streamLength = contentLength <= content.Length() ? contentLength : 0;
  std::unique_ptr<uint8_t[]> output(new (std::nothrow)
                                        uint8_t[unpackedSize > 0 ? unpackedSize : 1]);
  if (!output || streamLength == 0) {
    return false;
  }
  const uint8_t* stream = content.Bytes();
  bool decoded = false;
  if (bzip2::MayHoldSeveralBlocks(stream, streamLength, unpackedSize) && DecodeWorkerCount() > 1) {
    // Its blocks on the cores nobody decodes with, borrowed once the blocks are found; with
    // none free it is decoded in one piece here.
    const DecodingThread self;
    std::optional<BorrowedCores> helpers;
    decoded = bzip2::DecodeStream(stream, streamLength, output.get(), unpackedSize,
                                  [&helpers](size_t pieces) {
                                    helpers.emplace(static_cast<unsigned>(pieces - 1));
                                    return helpers->Count() > 0 ? 1 + helpers->Count() : 0;
                                  });
  } else {
    decoded = bzip2::DecodeWhole(stream, streamLength, output.get(), unpackedSize);
  }
  if (!decoded) {
    return false;
  }
  // The output becomes the content as it is: one payload and one content, never a third copy.
  content.Adopt(std::move(output), unpackedSize);
  contentLength = unpackedSize;
  return true;
}

DecodeFault DecodePayload(const PayloadKeys& keys, DecodedContent& out) {
  out.contentLength = 0;
  out.entryCount = 0;
  if (!out.content.HasBytes()) {
    return DecodeFault::NoBytes;
  }
  Md5::Digest(out.content.Bytes(), out.content.Length(), out.computedDigest);
  if (std::memcmp(out.computedDigest, keys.digest, sizeof out.computedDigest) != 0) {
    return DecodeFault::Checksum;
  }
  if (!DecipherPayload(out.content, keys.key, keys.iv, out.contentLength)) {
    return DecodeFault::Decipher;
  }
  if (!DecompressPayload(out.content, out.contentLength, keys.unpackedSize)) {
    return DecodeFault::Decompress;
  }
  const uint32_t valid =
      out.contentLength <= out.content.Length() ? out.contentLength : out.content.Length();
  if (!CountRecords(out.content.Bytes(), valid, out.entryCount)) {
    return DecodeFault::Validate;
  }
  return DecodeFault::None;
}

}  // namespace tess

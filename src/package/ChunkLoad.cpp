// Loading one payload of a package file into the package image: read from its stream and decoded
// here, or taken as a look-ahead decoded it.
#include "package/DecodeAhead.h"
#include "package/PackageImage.h"
#include "package/PayloadDecode.h"
#include "platform/File.h"

namespace tess {

bool PackageImage::LoadPackageChunk(platform::File* file, uint32_t offset, uint32_t size,
                                    const uint8_t digest[16], const uint8_t key[32],
                                    const uint8_t iv[8], uint32_t unpackedSize) {
  ResetImage();
  content_.Reset();
  lastLoadFailed_ = true;
  lastPayloadOffset_ = offset;
  if (file == nullptr) {
    failures_.RecordFailure("Invalid stream");
    return false;
  }
  if (ahead_ != nullptr) {
    // While a look-ahead holds its workers and what they decoded: a payload that finds no memory
    // here is read and decoded once more without it, as one thread alone does.
    DecodedContent decoded;
    if (size > 0 && decoded.content.Allocate(size)) {
      if (!file->Seek(offset) || file->Read(decoded.content.WritableBytes(), size) != size) {
        return ChunkUnreadable(offset, size);
      }
      const DecodeFault fault = DecodePayload({digest, key, iv, unpackedSize}, decoded);
      if (fault != DecodeFault::OutOfMemory) {
        lastLoadFailed_ = !TakeDecoded(fault, std::move(decoded));
        return !lastLoadFailed_;
      }
    }
    decoded = DecodedContent();
    DropLookAhead();
  }
  content_.Allocate(size);
  if (!content_.HasBytes()) {
    failures_.RecordFailure("Not enough memory");
    return false;
  }
  if (file->Seek(offset) && file->Read(content_.WritableBytes(), size) == size) {
    lastLoadFailed_ = !DecodePackage(digest, key, iv, unpackedSize);
    return !lastLoadFailed_;
  }
  return ChunkUnreadable(offset, size);
}

bool PackageImage::ChunkUnreadable(uint32_t offset, uint32_t size) {
  content_.Reset();
  failures_.RecordFailure("Error reading file (pos:%u size:%u)", static_cast<unsigned>(offset),
                          static_cast<unsigned>(size));
  if (!hooks_.OnReadError()) {
    return false;
  }
  // The unreadable payload counts as loaded with no files; the caller goes on with the next.
  lastLoadFailed_ = false;
  content_.Reset();
  contentLength_ = 0;
  return true;
}

bool PackageImage::TakeDecodedChunk(DecodeAhead& ahead, const PackageDescriptor& descriptor,
                                    uint32_t offset, bool& shortOfMemory) {
  ResetImage();
  content_.Reset();  // as in LoadPackage: the look-ahead counts what was taken until now
  lastLoadFailed_ = true;
  lastPayloadOffset_ = offset;
  DecodeAhead::Result result;
  ahead.Take(&descriptor, result);
  shortOfMemory = !result.unreadable && result.fault == DecodeFault::OutOfMemory;
  if (shortOfMemory) {
    return false;
  }
  if (!result.unreadable) {
    lastLoadFailed_ = !TakeDecoded(result.fault, std::move(result.decoded));
    return !lastLoadFailed_;
  }
  // As LoadPackageChunk after a failed seek or read.
  content_.Reset();
  failures_.RecordFailure("Error reading file (pos:%u size:%u)", static_cast<unsigned>(offset),
                          static_cast<unsigned>(descriptor.payloadSize));
  if (!hooks_.OnReadError()) {
    return false;
  }
  lastLoadFailed_ = false;
  contentLength_ = 0;
  return true;
}

}  // namespace tess

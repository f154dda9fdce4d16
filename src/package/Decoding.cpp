// The decoding pipeline: payload -> MD5 check -> Blowfish-CBC -> bzip2 (or stored) -> records.
#include <bzlib.h>

#include <cstring>
#include <new>

#include "core/InstallerCore.h"
#include "package/Blowfish.h"
#include "package/LittleEndian.h"
#include "package/Md5.h"
#include "package/PayloadCheck.h"

namespace tess {

bool InstallerCore::LoadPackage(const PackageDescriptor* descriptor) {
  ResetImage();
  lastLoadFailed_ = true;
  lastPayloadOffset_ = descriptor != nullptr ? descriptor->payload : 0;
  if (descriptor == nullptr || !PayloadInStore(store_, *descriptor)) {
    RecordFailure("Invalid pkdata");
    return false;
  }
  content_.Reset();
  if (descriptor->payloadSize > 0) {
    content_.Assign(store_->payloads + descriptor->payload, descriptor->payloadSize);
  }
  lastLoadFailed_ =
      !DecodePackage(descriptor->digest, descriptor->key, descriptor->iv, descriptor->unpackedSize);
  return !lastLoadFailed_;
}

bool InstallerCore::DecodePackage(const uint8_t digest[16], const uint8_t key[32],
                                  const uint8_t iv[8], uint32_t unpackedSize) {
  // Whatever the content held before, its records and the cursor into them are gone now.
  ResetImage();
  std::memcpy(key_, key, sizeof key_);
  std::memcpy(iv_, iv, sizeof iv_);
  if (!content_.HasBytes()) {
    RecordFailure("Not enough memory");
    return false;
  }
  Md5::Digest(content_.Bytes(), content_.Length(), computedDigest_);
  if (std::memcmp(computedDigest_, digest, sizeof computedDigest_) != 0) {
    RecordFailure("Data checksum error");
    return false;
  }
  if (!DecipherContent()) {
    RecordFailure("Data decoding error");
    return false;
  }
  if (!DecompressContent(unpackedSize)) {
    RecordFailure("Data uncompression error");
    return false;
  }
  if (!ValidateContent(&entryCount_)) {
    RecordFailure("Data validation error");
    return false;
  }
  return true;
}

// Both steps change the content in place, so the records and cursor of whatever it held before
// are dropped first, also when they are called on their own.
bool InstallerCore::DecipherContent() {
  ResetImage();
  Blowfish cipher;
  cipher.SetKey(key_, Blowfish::kKeyLength);
  contentLength_ = 0;
  const uint32_t length = content_.Length();
  // The frame ends in a 4-byte stream length, so a payload has at least one block.
  if (length < 8 || length % 8 != 0) {
    return false;
  }
  uint8_t* bytes = content_.WritableBytes();
  if (bytes == nullptr) {
    return false;
  }
  cipher.DecryptCbc(bytes, length, iv_);
  const uint32_t streamLength = LoadLe32(bytes + length - 4);
  if (streamLength > length - 4 || length - 4 - streamLength > 7) {
    return false;
  }
  contentLength_ = streamLength;
  return true;
}

bool InstallerCore::DecompressContent(uint32_t unpackedSize) {
  ResetImage();
  if (unpackedSize == contentLength_) {
    return content_.HasBytes();  // stored: padding and stream length stay after the content
  }
  const uint32_t streamLength = contentLength_ <= content_.Length() ? contentLength_ : 0;
  std::unique_ptr<uint8_t[]> output(new (std::nothrow)
                                        uint8_t[unpackedSize > 0 ? unpackedSize : 1]);
  if (!output || streamLength == 0) {
    return false;
  }
  unsigned int produced = unpackedSize;
  const int rc = BZ2_bzBuffToBuffDecompress(
      reinterpret_cast<char*>(output.get()), &produced,
      const_cast<char*>(reinterpret_cast<const char*>(content_.Bytes())), streamLength, 0, 0);
  if (rc != BZ_OK || produced != unpackedSize) {
    return false;
  }
  // The output becomes the content as it is: one payload and one content, never a third copy.
  content_.Adopt(std::move(output), produced);
  contentLength_ = produced;
  return true;
}

}  // namespace tess

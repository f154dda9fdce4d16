#include "compress/PayloadEncoder.h"

#include <cstring>
#include <limits>

#include "compress/Bzip2ParallelCompress.h"
#include "package/Blowfish.h"
#include "package/LittleEndian.h"
#include "package/Md5.h"
#include "package/Record.h"

namespace tess {

namespace {

// The bzip2 stream of `content`, or empty when it would not be shorter than the content (the
// decoder tells a stored content by its stream length equalling the unpacked size).
bool Compress(const std::vector<uint8_t>& content, Bzip2BlockPool* blocks,
              std::vector<uint8_t>& stream) {
  stream.clear();
  if (content.empty()) {
    return true;
  }
  const bool ok = blocks != nullptr ? blocks->Compress(content.data(), content.size(), stream)
                                    : Bzip2Compress(content.data(), content.size(), stream);
  if (!ok) {
    return false;
  }
  if (stream.size() >= content.size()) {
    std::vector<uint8_t>().swap(stream);
  }
  return true;
}

}  // namespace

void AppendRecord(std::vector<uint8_t>& content, const char* name, uint32_t fileTime,
                  uint8_t destinationSlot, const uint8_t* bytes, uint32_t size) {
  const size_t nameLength = std::strlen(name);
  const size_t start = content.size();
  const uint32_t length = static_cast<uint32_t>(record::Length(nameLength, size));
  content.resize(start + length);
  uint8_t* record = content.data() + start;
  StoreLe32(record + record::kLengthOffset, length);
  StoreLe32(record + record::kTimeOffset, fileTime);
  record[record::kSlotOffset] = destinationSlot;
  std::memcpy(record + record::kNameOffset, name, nameLength);
  record[record::kNameOffset + nameLength] = 0;
  if (size > 0) {
    std::memcpy(record + record::kFixedLength + nameLength, bytes, size);
  }
}

bool EncodePayload(const std::vector<uint8_t>& content, const uint8_t key[32], const uint8_t iv[8],
                   std::vector<uint8_t>& payload, PackageDescriptor& descriptor,
                   Bzip2BlockPool* blocks) {
  // The frame's lengths are 32-bit: keep room for the padding and the length field.
  if (content.size() > std::numeric_limits<uint32_t>::max() - 16) {
    return false;
  }
  std::vector<uint8_t> stream;
  if (!Compress(content, blocks, stream)) {
    return false;
  }
  const std::vector<uint8_t>& body = stream.empty() ? content : stream;
  const size_t framed = body.size() + 4;
  const size_t padded = (framed + 7) / 8 * 8;

  payload.assign(padded, 0);
  if (!body.empty()) {
    std::memcpy(payload.data(), body.data(), body.size());
  }
  StoreLe32(payload.data() + padded - 4, static_cast<uint32_t>(body.size()));

  Blowfish cipher;
  cipher.SetKey(key, Blowfish::kKeyLength);
  cipher.EncryptCbc(payload.data(), payload.size(), iv);

  descriptor.payloadSize = static_cast<uint32_t>(padded);
  Md5::Digest(payload.data(), payload.size(), descriptor.digest);
  std::memcpy(descriptor.key, key, sizeof descriptor.key);
  std::memcpy(descriptor.iv, iv, sizeof descriptor.iv);
  descriptor.unpackedSize = static_cast<uint32_t>(content.size());
  return true;
}

}  // namespace tess

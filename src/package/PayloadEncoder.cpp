#include "package/PayloadEncoder.h"

#include <bzlib.h>

#include <cstring>
#include <limits>

#include "package/Blowfish.h"
#include "package/LittleEndian.h"
#include "package/Md5.h"
#include "package/Record.h"

namespace tess {

namespace {

// bzip2's own bound for the compressed size: 1% more than the input plus 600 bytes.
size_t CompressBound(size_t length) {
  return length + length / 100 + 600;
}

// The bzip2 stream of `content`, or empty when it would not be shorter than the content (the
// decoder tells a stored content by its stream length equalling the unpacked size).
bool Compress(const std::vector<uint8_t>& content, std::vector<uint8_t>& stream) {
  stream.clear();
  if (content.empty()) {
    return true;
  }
  std::vector<uint8_t> out(CompressBound(content.size()));
  unsigned int outLength = static_cast<unsigned int>(out.size());
  const int rc =
      BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &outLength,
                               const_cast<char*>(reinterpret_cast<const char*>(content.data())),
                               static_cast<unsigned int>(content.size()), 9, 0, 0);
  if (rc != BZ_OK) {
    return false;
  }
  if (outLength < content.size()) {
    out.resize(outLength);
    stream.swap(out);
  }
  return true;
}

}  // namespace

void AppendRecord(std::vector<uint8_t>& content, const char* name, uint32_t fileTime,
                  uint8_t destinationSlot, const uint8_t* bytes, uint32_t size) {
  const size_t nameLength = std::strlen(name);
  const size_t start = content.size();
  const uint32_t length = static_cast<uint32_t>(record::Length(nameLength, size));
  // The resize may move the buffer, so the record pointer is taken after it. A 3-character name
  // with 5 file bytes adds 10 + 3 + 5 = 18 bytes.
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
                   std::vector<uint8_t>& payload, PackageDescriptor& descriptor) {
  // The frame's lengths are 32-bit: keep room for the padding and the length field.
  if (content.size() > std::numeric_limits<uint32_t>::max() - 16) {
    return false;
  }
  std::vector<uint8_t> stream;
  if (!Compress(content, stream)) {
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

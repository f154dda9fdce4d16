#include "compress/PayloadEncoder.h"

#include <cstring>
#include <limits>

#include "compress/Bzip2ParallelCompress.h"
#include "compress/PayloadSealer.h"
#include "package/LittleEndian.h"
#include "package/Record.h"

namespace tess {

namespace {

// The bzip2 stream of `content` into `stream`, or the content itself when the stream would not
// be shorter (the decoder tells a stored content by its stream length equalling the unpacked
// size). With a pool the stream is enciphered by `sealer` as its blocks are spliced.
bool CompressedBody(const std::vector<uint8_t>& content, Bzip2BlockPool* blocks,
                    PayloadSealer& sealer, std::vector<uint8_t>& body) {
  body.clear();
  if (content.empty()) {
    return true;
  }
  const auto seal = [&sealer](std::vector<uint8_t>& stream, size_t finalBytes) {
    if (finalBytes == 0) {
      sealer.Restart();
    } else {
      sealer.Seal(stream.data(), finalBytes);
    }
  };
  const bool ok = blocks != nullptr ? blocks->Compress(content.data(), content.size(), body, seal)
                                    : Bzip2Compress(content.data(), content.size(), body);
  if (!ok) {
    return false;
  }
  if (body.size() >= content.size()) {
    sealer.Restart();
    body = content;
  }
  return true;
}

}  // namespace

uint8_t* AppendRecordSpace(std::vector<uint8_t>& content, const char* name, uint32_t fileTime,
                           uint8_t destinationSlot, uint32_t size) {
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
  return record + record::kFixedLength + nameLength;
}

void AppendRecord(std::vector<uint8_t>& content, const char* name, uint32_t fileTime,
                  uint8_t destinationSlot, const uint8_t* bytes, uint32_t size) {
  uint8_t* file = AppendRecordSpace(content, name, fileTime, destinationSlot, size);
  if (size > 0) {
    std::memcpy(file, bytes, size);
  }
}

bool EncodePayload(const std::vector<uint8_t>& content, const uint8_t key[32], const uint8_t iv[8],
                   std::vector<uint8_t>& payload, PackageDescriptor& descriptor,
                   Bzip2BlockPool* blocks) {
  // The frame's lengths are 32-bit: keep room for the padding and the length field.
  if (content.size() > std::numeric_limits<uint32_t>::max() - 16) {
    return false;
  }
  PayloadSealer sealer(key, iv);
  if (!CompressedBody(content, blocks, sealer, payload)) {
    return false;
  }
  sealer.Finish(payload, descriptor.digest);
  descriptor.payloadSize = static_cast<uint32_t>(payload.size());
  std::memcpy(descriptor.key, key, sizeof descriptor.key);
  std::memcpy(descriptor.iv, iv, sizeof descriptor.iv);
  descriptor.unpackedSize = static_cast<uint32_t>(content.size());
  return true;
}

}  // namespace tess

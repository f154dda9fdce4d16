#include "package/PayloadCheck.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/InstallerCore.h"
#include "package/Md5.h"
#include "platform/File.h"

namespace tess {

namespace {

bool DigestMatches(const uint8_t* bytes, uint32_t size, const uint8_t expected[16]) {
  uint8_t computed[16];
  Md5::Digest(bytes, size, computed);
  return std::memcmp(computed, expected, sizeof computed) == 0;
}

}  // namespace

bool PayloadInStore(const ProductStore* store, const PackageDescriptor& descriptor) {
  if (store == nullptr || (store->payloads == nullptr && descriptor.payloadSize > 0)) {
    return false;
  }
  return descriptor.payload <= store->payloadsSize &&
         descriptor.payloadSize <= store->payloadsSize - descriptor.payload;
}

PayloadCheck CheckBuiltinPayload(const ProductStore* store, const PackageDescriptor* descriptor) {
  PayloadCheck check;
  if (descriptor == nullptr || !PayloadInStore(store, *descriptor)) {
    check.fault = PayloadFault::InvalidDescriptor;
    return check;
  }
  check.offset = descriptor->payload;
  check.size = descriptor->payloadSize;
  if (descriptor->payloadSize == 0) {
    check.fault = PayloadFault::Empty;
  } else if (!DigestMatches(store->payloads + descriptor->payload, descriptor->payloadSize,
                            descriptor->digest)) {
    check.fault = PayloadFault::Checksum;
  }
  return check;
}

PayloadCheck CheckPackageFilePayloads(platform::File& file, const PackageFile& table,
                                      bool (*skipUnreadable)(void*), void* context) {
  // One buffer, as large as the largest payload, serves every read.
  uint32_t largest = 0;
  const uint32_t count = table.descriptors != nullptr ? table.count : 0;
  for (uint32_t i = 0; i < count; ++i) {
    largest =
        table.descriptors[i].payloadSize > largest ? table.descriptors[i].payloadSize : largest;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[largest > 0 ? largest : 1]);
  uint32_t offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const PackageDescriptor& descriptor = table.descriptors[i];
    PayloadCheck check;
    check.offset = offset;
    check.size = descriptor.payloadSize;
    offset += descriptor.payloadSize;
    if (descriptor.payloadSize == 0 || !buffer) {
      check.fault = PayloadFault::Empty;
      return check;
    }
    if (!file.Seek(check.offset) ||
        file.Read(buffer.get(), descriptor.payloadSize) != descriptor.payloadSize) {
      if (skipUnreadable != nullptr && skipUnreadable(context)) {
        continue;
      }
      check.fault = PayloadFault::Unreadable;
      return check;
    }
    if (!DigestMatches(buffer.get(), descriptor.payloadSize, descriptor.digest)) {
      check.fault = PayloadFault::Checksum;
      return check;
    }
  }
  return PayloadCheck{};
}

void RecordPayloadFault(InstallerCore& core, const PayloadCheck& check) {
  switch (check.fault) {
    case PayloadFault::None:
      break;
    case PayloadFault::InvalidDescriptor:
      core.RecordFailure("Invalid pkdata");
      break;
    case PayloadFault::Empty:
      core.RecordFailure("Not enough memory");
      break;
    case PayloadFault::Unreadable:
      core.RecordFailure("Error reading file (pos:%u size:%u)", static_cast<unsigned>(check.offset),
                         static_cast<unsigned>(check.size));
      break;
    case PayloadFault::Checksum:
      core.RecordFailure("Data checksum error");
      break;
  }
}

}  // namespace tess

#include "package/PayloadCheck.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/FailureLog.h"
#include "package/DecodeMemory.h"
#include "package/ForEachOnThreads.h"
#include "package/Md5.h"
#include "platform/File.h"

namespace tess {

namespace {

bool DigestMatches(const uint8_t* bytes, uint32_t size, const uint8_t expected[16]) {
  uint8_t computed[16];
  Md5::Digest(bytes, size, computed);
  return std::memcmp(computed, expected, sizeof computed) == 0;
}

// The digest of `size` bytes of `file` at `offset`, read a little at a time: for a payload too
// large for the memory left.
PayloadFault DigestInPieces(platform::File& file, uint32_t offset, uint32_t size,
                            const uint8_t expected[16]) {
  if (!file.Seek(offset)) {
    return PayloadFault::Unreadable;
  }
  Md5 md5;
  uint8_t piece[16384];
  for (uint32_t done = 0; done < size;) {
    const uint32_t want = std::min<uint32_t>(sizeof piece, size - done);
    if (file.Read(piece, want) != want) {
      return PayloadFault::Unreadable;
    }
    md5.Update(piece, want);
    done += want;
  }
  uint8_t computed[16];
  md5.Final(computed);
  return std::memcmp(computed, expected, sizeof computed) == 0 ? PayloadFault::None
                                                               : PayloadFault::Checksum;
}

// The payloads of a package file read for one round of digests: at most this many bytes, or one
// payload when it alone is larger.
constexpr uint64_t kDigestBatchBytes = 64ull << 20;

struct ReadPayload {
  uint32_t index;
  std::unique_ptr<uint8_t[]> bytes;
  bool matches = false;
};

}  // namespace

bool PayloadInStore(const ProductStore* store, const PackageDescriptor& descriptor) {
  if (store == nullptr || (store->payloads == nullptr && descriptor.payloadSize > 0)) {
    return false;
  }
  // The size is compared with what is left after the offset, since adding the two could wrap. In a
  // blob of 100 bytes, offset 90 with size 20 is refused because only 10 remain.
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

void CheckBuiltinPayloads(const ProductStore* store, const PackageDescriptor* const* descriptors,
                          size_t count, PayloadCheck* checks, unsigned workers) {
  // Each index writes its own element of checks, so the workers need no lock and the results keep
  // the order of the descriptors.
  ForEachOnThreads(count, workers,
                   [&](size_t i) { checks[i] = CheckBuiltinPayload(store, descriptors[i]); });
}

PayloadCheck CheckPackageFilePayloads(platform::File& file, const PackageFile& table,
                                      bool (*skipUnreadable)(void*), void* context,
                                      unsigned workers, void (*keepAlive)(void*)) {
  auto stayAlive = [&] {
    if (keepAlive != nullptr) {
      keepAlive(context);
    }
  };
  const uint32_t count = table.descriptors != nullptr ? table.count : 0;
  std::vector<uint32_t> offsets(count);
  uint32_t offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    offsets[i] = offset;
    offset += table.descriptors[i].payloadSize;
  }
  auto checkOf = [&](uint32_t i, PayloadFault fault) {
    PayloadCheck check;
    check.fault = fault;
    check.offset = offsets[i];
    check.size = table.descriptors[i].payloadSize;
    return check;
  };
  // Reads stay on this thread and in order (a read error may ask the operator); the digests of
  // what was read are computed on the workers. A fault found while reading counts only when no
  // payload before it fails its digest, so the first fault in payload order is the one returned.
  const size_t batchLimit = workers <= 1 ? 1 : 4 * static_cast<size_t>(workers);
  uint32_t next = 0;
  while (next < count) {
    std::vector<ReadPayload> batch;
    uint64_t bytes = 0;
    PayloadCheck stop;
    uint32_t i = next;
    for (; i < count; ++i) {
      const uint32_t size = table.descriptors[i].payloadSize;
      if (!batch.empty() && (batch.size() >= batchLimit || bytes + size > kDigestBatchBytes)) {
        break;
      }
      std::unique_ptr<uint8_t[]> buffer(size > 0 && MayAllocate(DecodeAllocation::Payload, size)
                                            ? new (std::nothrow) uint8_t[size]
                                            : nullptr);
      if (!buffer && size > 0 && !batch.empty()) {
        break;  // no room for one more: the round's payloads first, then their memory is free
      }
      if (!buffer && size > 0) {
        // Not even room for this one alone: its digest is read through a small buffer.
        const PayloadFault fault =
            DigestInPieces(file, offsets[i], size, table.descriptors[i].digest);
        if (fault != PayloadFault::None) {
          stop = checkOf(i, fault);
        } else {
          ++i;
        }
        break;
      }
      if (!buffer) {
        stop = checkOf(i, PayloadFault::Empty);
        break;
      }
      if (!file.Seek(offsets[i]) || file.Read(buffer.get(), size) != size) {
        stop = checkOf(i, PayloadFault::Unreadable);
        break;
      }
      batch.push_back({i, std::move(buffer)});
      bytes += size;
      stayAlive();
    }
    ForEachOnThreads(batch.size(), workers, [&](size_t b) {
      const PackageDescriptor& descriptor = table.descriptors[batch[b].index];
      batch[b].matches =
          DigestMatches(batch[b].bytes.get(), descriptor.payloadSize, descriptor.digest);
    });
    stayAlive();
    for (const ReadPayload& read : batch) {
      if (!read.matches) {
        return checkOf(read.index, PayloadFault::Checksum);
      }
    }
    if (stop.fault == PayloadFault::Unreadable && skipUnreadable != nullptr &&
        skipUnreadable(context)) {
      next = i + 1;
      continue;
    }
    if (!stop.Passed()) {
      return stop;
    }
    next = i;
  }
  return PayloadCheck{};
}

void RecordPayloadFault(FailureLog& failures, const PayloadCheck& check) {
  switch (check.fault) {
    case PayloadFault::None:
      break;
    case PayloadFault::InvalidDescriptor:
      failures.RecordFailure("Invalid pkdata");
      break;
    case PayloadFault::Empty:
      failures.RecordFailure("Not enough memory");
      break;
    case PayloadFault::Unreadable:
      failures.RecordFailure("Error reading file (pos:%u size:%u)",
                             static_cast<unsigned>(check.offset),
                             static_cast<unsigned>(check.size));
      break;
    case PayloadFault::Checksum:
      failures.RecordFailure("Data checksum error");
      break;
  }
}

}  // namespace tess

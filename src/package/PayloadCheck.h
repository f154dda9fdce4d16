// The digest pass that runs before an action writes anything: every payload it will decode is
// read whole and its MD5 compared with its descriptor's, so that a damaged or foreign package is
// refused while the disk is still as it was. Only the digest is checked here; deciphering,
// decompressing and validating stay with the load that uses the payload.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/PackageDescriptor.h"

namespace tess {

class FailureLog;

namespace platform {
class File;
}

enum class PayloadFault : uint8_t {
  None,
  InvalidDescriptor,  // no descriptor, or one whose payload lies outside the built-in blob
  Empty,              // a payload of size 0
  Unreadable,         // the package file ends before the payload does, or cannot be read
  Checksum,           // the payload's digest is not its descriptor's
};

struct PayloadCheck {
  PayloadFault fault = PayloadFault::None;
  uint32_t offset = 0;  // of the payload: in the built-in blob, or in the package file
  uint32_t size = 0;
  bool Passed() const { return fault == PayloadFault::None; }
};

// True when `descriptor` names bytes inside the store's payload blob.
bool PayloadInStore(const ProductStore* store, const PackageDescriptor& descriptor);

PayloadCheck CheckBuiltinPayload(const ProductStore* store, const PackageDescriptor* descriptor);
// The checks of `count` built-in payloads into `checks`, on up to `workers` threads.
void CheckBuiltinPayloads(const ProductStore* store, const PackageDescriptor* const* descriptors,
                          size_t count, PayloadCheck* checks, unsigned workers);

// The payloads of `table`, in table order, from the open package file; the first fault in that
// order wins, whatever the number of `workers` computing the digests. `skipUnreadable` passes
// over a payload that cannot be read, as a load whose read-error hook says go on would; it is
// never asked about a payload after one that fails its digest. `keepAlive` is called on this
// thread after every payload read and after every round of digests, so that the caller can keep
// its window serviced through long work; both get `context`.
PayloadCheck CheckPackageFilePayloads(platform::File& file, const PackageFile& table,
                                      bool (*skipUnreadable)(void*) = nullptr,
                                      void* context = nullptr, unsigned workers = 1,
                                      void (*keepAlive)(void*) = nullptr);

// Records the fault with the text the load of that payload would record.
void RecordPayloadFault(FailureLog& failures, const PayloadCheck& check);

}  // namespace tess

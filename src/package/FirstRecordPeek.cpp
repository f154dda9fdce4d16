// Reading a built-in package's first records while its look-ahead decode runs on.
#include "package/DecodeAhead.h"
#include "package/PackageImage.h"
#include "package/PayloadDecode.h"

namespace tess {

bool PackageImage::PeekFirstRecordTime(const PackageDescriptor* descriptor, const char* wantedName,
                                       uint32_t& fileTime) {
  if (ahead_ == nullptr || descriptor == nullptr || wantedName == nullptr) {
    return false;
  }
  bool found = false;
  const bool settled = ahead_->WatchPrefix(descriptor, [&](const uint8_t* bytes, size_t length) {
    const PrefixSearch search = FindInRecordPrefix(bytes, length, wantedName, fileTime);
    found = search == PrefixSearch::Found;
    return search != PrefixSearch::NeedMore;
  });
  return settled && found;
}

bool PackageImage::PeekPayloadIntact(const PackageDescriptor* descriptor) {
  return ahead_ != nullptr && descriptor != nullptr &&
         ahead_->WatchPrefix(descriptor, [](const uint8_t*, size_t) { return true; });
}

}  // namespace tess

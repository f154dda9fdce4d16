#include "package/InstalledEntry.h"

#include <optional>
#include <vector>

#include "package/EntryWalk.h"
#include "package/Md5.h"
#include "platform/AsciiCase.h"

namespace tess {

bool LastRecordDigest(PackageImage& image, uint8_t slot, const char* name, EntryDigest& out) {
  // The last such record is the one that stays on the disk; only its bytes are digested.
  std::optional<EntryView> last;
  ForEachEntry(image, [&](int32_t, const EntryView& entry) {
    if (entry.slot == slot && platform::SameIgnoringCase(entry.name, name)) {
      last = entry;
    }
    return true;
  });
  if (!last) {
    return false;
  }
  out.size = static_cast<uint32_t>(last->bytes.size());
  Md5::Digest(last->bytes.data(), last->bytes.size(), out.md5);
  return true;
}

bool FindInstalledEntry(PackageImage& image, std::span<const int> packages, uint8_t slot,
                        const char* name, EntryDigest& out) {
  const ProductStore* store = image.Store();
  if (store == nullptr || name == nullptr) {
    return false;
  }
  // The packages are looked in last first, down to the first that noted the file when it was
  // loaded before; the ones that noted nothing are decoded (ahead, in that order, where there are
  // workers).
  std::vector<const PackageDescriptor*> lastFirst;
  for (auto number = packages.rbegin(); number != packages.rend(); ++number) {
    if (*number < 0 || *number >= kBuiltinPackageCount) {
      return false;
    }
    lastFirst.push_back(store->builtin[*number]);
  }
  std::vector<const PackageDescriptor*> toDecode;
  for (const PackageDescriptor* descriptor : lastFirst) {
    const PackageImage::KeptEntryDigest* kept = image.KeptEntryDigestOf(descriptor, slot, name);
    if (kept == nullptr) {
      toDecode.push_back(descriptor);
    } else if (kept->found) {
      break;
    }
  }
  if (!toDecode.empty()) {
    image.DecodeAheadOf(toDecode.data(), toDecode.size());
  }
  bool found = false;
  for (const PackageDescriptor* descriptor : lastFirst) {
    if (const PackageImage::KeptEntryDigest* kept =
            image.KeptEntryDigestOf(descriptor, slot, name)) {
      if (kept->found) {
        out = kept->digest;
        found = true;
        break;
      }
      continue;
    }
    if (!image.LoadPackage(descriptor)) {
      break;
    }
    if (LastRecordDigest(image, slot, name, out)) {
      found = true;
      break;
    }
  }
  if (toDecode.empty()) {
    return found;
  }
  // What was decoded for packages not looked in is dropped.
  image.DecodeAheadOf(nullptr, 0);
  return found;
}

}  // namespace tess

// The digests of one file's entry that built-in packages note as they are loaded.
#include <algorithm>
#include <new>
#include <optional>

#include "package/EntryWalk.h"
#include "package/Md5.h"
#include "package/PackageImage.h"
#include "platform/AsciiCase.h"

namespace tess {

void PackageImage::KeepEntryDigests(uint8_t slot, const char* name) {
  entryNotes_ = EntryNotes();
  if (name != nullptr) {
    entryNotes_.active = true;
    entryNotes_.slot = slot;
    entryNotes_.name = name;
  }
}

const PackageImage::KeptEntryDigest* PackageImage::KeptEntryDigestOf(
    const PackageDescriptor* descriptor, uint8_t slot, const char* name) const {
  if (!entryNotes_.active || descriptor == nullptr || name == nullptr || slot != entryNotes_.slot ||
      entryNotes_.name != name) {
    return nullptr;
  }
  for (const auto& [noted, kept] : entryNotes_.kept) {
    if (noted == descriptor) {
      return &kept;
    }
  }
  return nullptr;
}

void PackageImage::NoteEntryDigest(const PackageDescriptor* descriptor) {
  if (!entryNotes_.active || descriptor == nullptr) {
    return;
  }
  KeptEntryDigest kept;
  // The last such record is the one that stays on the disk; only its bytes are digested.
  std::optional<EntryView> last;
  ForEachEntry(*this, [&](int32_t, const EntryView& entry) {
    if (entry.slot == entryNotes_.slot &&
        platform::SameIgnoringCase(entry.name, entryNotes_.name)) {
      last = entry;
    }
    return true;
  });
  if (last) {
    kept.found = true;
    kept.digest.size = static_cast<uint32_t>(last->bytes.size());
    Md5::Digest(last->bytes.data(), last->bytes.size(), kept.digest.md5);
  }
  try {
    auto found = std::find_if(entryNotes_.kept.begin(), entryNotes_.kept.end(),
                              [&](const auto& note) { return note.first == descriptor; });
    if (found != entryNotes_.kept.end()) {
      found->second = kept;
    } else {
      entryNotes_.kept.emplace_back(descriptor, kept);
    }
  } catch (const std::bad_alloc&) {
    // Not noted: a later search decodes the package again.
  }
}

}  // namespace tess

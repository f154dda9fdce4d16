// The digests of one file's entry that built-in packages note as they are loaded.
#include <algorithm>
#include <new>

#include "package/InstalledEntry.h"
#include "package/PackageImage.h"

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
  kept.found = LastRecordDigest(*this, entryNotes_.slot, entryNotes_.name.c_str(), kept.digest);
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

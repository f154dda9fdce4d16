// The package entry that installed a file, found again later, for checking the file on the disk
// against it: its size and MD5 digest.
#pragma once

#include <cstdint>
#include <span>

#include "package/EntryDigest.h"
#include "package/PackageImage.h"

namespace tess {

// The entry that installing the built-in `packages` (numbers, in install order) leaves as the
// file `name` in `slot`: where several records write that file (names compared ignoring A-Z
// case), the last one written, which is the last such record of the last package that has one.
// Loads the packages into the image from the last one back until one has it, so the image holds
// another package afterwards; a package the image kept the entry's digest for since it was last
// loaded (PackageImage::KeepEntryDigests, for this slot and name) answers without a load. False
// when none has it, or when a package that must be looked in cannot be loaded (its failure text
// recorded by the load).
// The last record of the loaded package that writes `name` (ignoring A-Z case) in `slot`: its
// size and digest. False when it has none.
bool LastRecordDigest(PackageImage& image, uint8_t slot, const char* name, EntryDigest& out);

bool FindInstalledEntry(PackageImage& image, std::span<const int> packages, uint8_t slot,
                        const char* name, EntryDigest& out);

}  // namespace tess

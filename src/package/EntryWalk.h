// The one walk over the entries of the loaded package image, in record order, riding on the
// image's lookup cursor: the copy pass, the compare pass and pack_tess all go through it.
#pragma once

#include <cstdint>

#include "package/PackageImage.h"
#include "package/Record.h"

namespace tess {

// Calls `visit(index, entry)` for every entry; stops and answers false when it does, or when an
// entry cannot be fetched (`*missing` is then set to its index, when given).
template <typename Visit>
bool ForEachEntry(PackageImage& image, Visit&& visit, int32_t* missing = nullptr) {
  for (int32_t index = 0; index < image.EntryCount(); ++index) {
    const std::optional<EntryView> entry = image.GetEntry(index);
    if (!entry) {
      if (missing != nullptr) {
        *missing = index;
      }
      return false;
    }
    if (!visit(index, *entry)) {
      return false;
    }
  }
  return true;
}

}  // namespace tess

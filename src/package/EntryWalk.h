// The one walk over the entries of the loaded package image, in record order, riding on the
// image's lookup cursor: the copy pass, the compare pass and pack_tess all go through it.
#pragma once

#include <cstdint>

#include "core/InstallerCore.h"
#include "package/Record.h"

namespace tess {

// Calls `visit(index, entry)` for every entry; stops and answers false when it does, or when an
// entry cannot be fetched (`*missing` is then set to its index, when given).
template <typename Visit>
bool ForEachEntry(InstallerCore& core, Visit&& visit, int32_t* missing = nullptr) {
  for (int32_t index = 0; index < core.EntryCount(); ++index) {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    const char* name = nullptr;
    EntryView entry;
    if (!core.GetEntry(index, &bytes, &size, &name, &entry.time, &entry.slot)) {
      if (missing != nullptr) {
        *missing = index;
      }
      return false;
    }
    entry.bytes = std::span<const uint8_t>(bytes, size);
    entry.name = name;
    if (!visit(index, entry)) {
      return false;
    }
  }
  return true;
}

}  // namespace tess

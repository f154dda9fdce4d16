// The four package files beside the program, in the order of tess::PackageFileId.
#pragma once

#include <array>
#include <string>

#include "core/PackageDescriptor.h"
#include "core/ProductFacts.h"

namespace tess::pack {

// The installer's own list, so that both always name the same files.
inline constexpr const std::array<const char*, kPackageFileCount>& kPackageFileNames =
    product::kPackageFileNames;

// The index of a base name in kPackageFileNames, or -1.
inline int PackageFileIndex(const std::string& baseName) {
  for (size_t i = 0; i < kPackageFileNames.size(); ++i) {
    if (baseName == kPackageFileNames[i]) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace tess::pack

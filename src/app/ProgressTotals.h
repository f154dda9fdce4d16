// Progress totals of the sequences: the unpacked bytes of everything an action walks, so that the
// bar reaches its end exactly when the last file is done.
#pragma once

#include <cstdint>

#include "core/PackageDescriptor.h"
#include "core/ProductFacts.h"

namespace tess {

// The package file names beside the program (".dat" is added when opened).
constexpr const char* kDocEnglishFile = product::PackageFileName(PackageFileId::DocEnglish);
constexpr const char* kDocSpanishFile = product::PackageFileName(PackageFileId::DocSpanish);
constexpr const char* kDemoDatabaseFile = product::PackageFileName(PackageFileId::DemoDatabase);
constexpr const char* kTutorialFile = product::PackageFileName(PackageFileId::Tutorial);

// The share of the bytes done, truncated toward zero, as the bar shows it.
int ProgressPercent(uint32_t bytesDone, uint32_t totalBytes);

// Install Demo Data Base and Studies: the whole demo database package file.
uint32_t DemoDatabaseProgressTotal(const ProductStore* store);

}  // namespace tess

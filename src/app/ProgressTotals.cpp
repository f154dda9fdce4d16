/*
 * Computes progress figures; an empty total or a missing store gives 0.
 */
#include "app/ProgressTotals.h"

namespace tess {

int ProgressPercent(uint32_t bytesDone, uint32_t totalBytes) {
  if (totalBytes == 0) {
    return 0;
  }
  // Multiplying as double avoids 32-bit overflow; 2 of 3 bytes gives 66.
  return static_cast<int>(static_cast<double>(bytesDone) * 100.0 / totalBytes);
}

uint32_t DemoDatabaseProgressTotal(const ProductStore* store) {
  return store == nullptr ? 0 : store->File(PackageFileId::DemoDatabase).unpackedTotal;
}

}  // namespace tess

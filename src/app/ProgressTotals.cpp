/*
 * Sums unpacked sizes from the product store and turns bytes done into a percentage; without a
 * store the totals are 0, and a zero total gives 0 percent instead of a division by zero.
 */
#include "app/ProgressTotals.h"

#include "core/InstallerCore.h"

namespace tess {

const char* DocumentationFile(int language) {
  return product::PackageFileName(product::LanguageOf(language).documentation);
}

uint32_t ProductProgressTotal(InstallerCore& core, int language) {
  const ProductStore* store = core.Store();
  if (store == nullptr) {
    return 0;
  }
  // Keeps the index inside the two totals: 1 is Spanish, and another value such as 2 counts as
  // English.
  const int side = language == 1 ? 1 : 0;
  uint32_t total = store->productTotal[side];
  const PackageFileId doc = product::LanguageOf(side).documentation;
  if (core.PackageFileExists(DocumentationFile(side))) {
    total += store->File(doc).unpackedTotal;
  }
  if (core.PackageFileExists(kTutorialFile)) {
    total += store->File(PackageFileId::Tutorial).unpackedTotal;
  }
  return total;
}

int ProgressPercent(uint32_t bytesDone, uint32_t totalBytes) {
  if (totalBytes == 0) {
    return 0;
  }
  // Multiplying in double avoids 32-bit overflow: 50,000,000 bytes times 100 is already past
  // 4,294,967,295.
  return static_cast<int>(static_cast<double>(bytesDone) * 100.0 / totalBytes);
}

uint32_t DemoDatabaseProgressTotal(const InstallerCore& core) {
  const ProductStore* store = core.Store();
  return store == nullptr ? 0 : store->File(PackageFileId::DemoDatabase).unpackedTotal;
}

}  // namespace tess

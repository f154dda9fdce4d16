// The C++ and assembler sources that build a packed product into the program: the 16 built-in
// descriptors, the four package-file tables, the ProductStore with its progress totals, and the
// payload blob embedded by the assembler.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PackageIndex.h"

namespace tess::pack {

struct ProductTotals {
  uint32_t product[2] = {};                // by language index: 0-12, 13 and 14 or 15
  uint32_t files[kPackageFileCount] = {};  // sum of unpackedSize per package file
};

// False when a total does not fit the program's 32-bit counters.
bool ComputeTotals(const PackageIndex& index, ProductTotals& totals, std::string& error);

using SourceFile = std::pair<std::string, std::string>;  // file name, text

// `blobPath` is where the assembler finds builtin_payloads.bin (an absolute path);
// `package0HasStamp` whether package 0 holds a "qvb.exe" record (ProductStamp).
std::vector<SourceFile> MakeSources(const PackageIndex& index, const ProductTotals& totals,
                                    uint32_t blobSize, const std::string& blobPath,
                                    bool package0HasStamp);

}  // namespace tess::pack

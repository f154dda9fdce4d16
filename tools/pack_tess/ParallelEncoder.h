// Encodes several contents at once: bzip2 at its best ratio is what a pack spends its time on,
// and payloads are independent of each other.
#pragma once

#include <cstdint>
#include <vector>

#include "KeySource.h"
#include "core/PackageDescriptor.h"

namespace tess::pack {

struct EncodeJob {
  std::vector<uint8_t> content;
  KeyPair keys;
  std::vector<uint8_t> payload;    // filled by EncodeAll
  PackageDescriptor descriptor{};  // filled by EncodeAll; payload left 0
  bool ok = false;
};

// Encodes every job, on as many threads as the machine has (at most one per job).
void EncodeAll(std::vector<EncodeJob>& jobs);

// How many payloads a package file keeps in memory at once while they are encoded.
unsigned EncodeBatchSize();

}  // namespace tess::pack

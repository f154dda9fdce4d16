// Turns the manifest's entries into encoded payloads: one per built-in package, and for each
// package file as many as its payload size asks for.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "KeySource.h"
#include "Manifest.h"
#include "ParallelEncoder.h"
#include "core/PackageDescriptor.h"
#include "package/Record.h"

namespace tess::pack {

// The built-in payloads reach `blob` back to back (each a multiple of 8 bytes) as the pipeline
// hands them back: held in memory until the end, they would add their whole size to the peak.
struct PackedBuiltin {
  std::array<PackageDescriptor, kBuiltinPackageCount> descriptors{};  // payload = blob offset
  std::ofstream blob;
  uint64_t blobSize = 0;
};

// One package file being written: its payloads reach `dat` and their descriptors (payload 0)
// `table` as the pipeline hands them back.
struct PackedFile {
  std::string name;  // for messages
  std::ofstream dat;
  std::vector<PackageDescriptor> table;
  uint64_t length = 0;
};

// Submits the built-in packages to `pipeline`; `out` (its blob open) is complete once the
// pipeline is drained.
bool PackBuiltin(const Manifest& manifest, KeySource& keys, EncodePipeline& pipeline,
                 PackedBuiltin& out, std::string& error);

// Submits the payloads of one package file; `file` is complete once the pipeline is drained.
// A payload holds at most `payloadSize` content bytes unless one file alone is larger; a file is
// never split between payloads. All payloads of the file share `keyPair`.
bool PackFile(const EntryList& entries, uint32_t payloadSize, const KeyPair& keyPair,
              EncodePipeline& pipeline, PackedFile& file, std::string& error);

// Content bytes an entry takes in a package: the 10-byte header, the name and its NUL, the file.
inline uint64_t RecordLength(const ManifestEntry& entry) {
  return record::Length(entry.name.size(), entry.size);
}

}  // namespace tess::pack

// packages.json: every descriptor of a build with where its payload lies, so that list, verify,
// extract and outside checkers can find and open each payload without the generated sources.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/PackageDescriptor.h"

namespace tess::pack {

inline constexpr const char* kIndexName = "packages.json";
inline constexpr const char* kBlobName = "builtin_payloads.bin";

struct IndexedPayload {
  PackageDescriptor descriptor{};  // as the program holds it (payload 0 in package files)
  uint32_t offset = 0;             // in builtin_payloads.bin or in the .dat file
};

struct PackageIndex {
  std::array<IndexedPayload, kBuiltinPackageCount> builtin;
  std::array<std::optional<std::vector<IndexedPayload>>, kPackageFileCount> files;
};

std::string IndexText(const PackageIndex& index);
bool ReadIndex(const std::filesystem::path& path, PackageIndex& index, std::string& error);

}  // namespace tess::pack

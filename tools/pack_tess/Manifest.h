// The product manifest: which source files go into which package, under which name, slot and
// time. Reading it resolves every entry to one file, so nothing later looks at the JSON again.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/PackageDescriptor.h"

namespace tess::pack {

constexpr uint32_t kDefaultPayloadSize = 1048576;
constexpr uint64_t kMaxFileSize = 100000000;

struct ManifestEntry {
  std::filesystem::path source;
  std::string name;  // relative, backslashes between parts
  uint8_t slot = 0;
  uint32_t time = 0;  // seconds since 1970-01-01 UTC
  uint32_t size = 0;  // of the source when the manifest was read
};

using EntryList = std::vector<ManifestEntry>;

struct Manifest {
  std::optional<std::filesystem::path> keyFile;
  uint32_t payloadSize = kDefaultPayloadSize;
  std::array<EntryList, kBuiltinPackageCount> builtin;
  std::array<std::optional<EntryList>, kPackageFileCount> files;  // by PackageFileId
  // Every folder that a dir entry walked: a file added to one of them changes the product.
  std::vector<std::filesystem::path> folders;
};

// False with a message naming the problem (and where it is) when the manifest cannot be used.
bool ReadManifest(const std::filesystem::path& manifestPath, Manifest& manifest,
                  std::string& error);

}  // namespace tess::pack

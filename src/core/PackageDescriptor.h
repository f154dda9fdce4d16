// The record that locates and keys one encoded payload, and the tables that group them.
#pragma once

#include <cstdint>

namespace tess {

// 68 bytes, no gaps; the generated tables and pack_tess's packages.json rely on this layout.
// In built-in descriptors `payload` is the offset of the payload in the embedded payload blob;
// in package-file descriptors it is 0 (payloads lie back to back in the .dat file).
struct PackageDescriptor {
  uint32_t payload;
  uint32_t payloadSize;
  uint8_t digest[16];
  uint8_t key[32];
  uint8_t iv[8];
  uint32_t unpackedSize;
};
static_assert(sizeof(PackageDescriptor) == 68, "descriptor record must stay 68 bytes");

constexpr int kBuiltinPackageCount = 16;

// One of the four optional package files beside the program.
struct PackageFile {
  const char* baseName;                  // "qvdoc_tess_eng", ... (".dat" is added when opened)
  const PackageDescriptor* descriptors;  // in payload order; null when count is 0
  uint32_t count;
  uint32_t unpackedTotal;  // sum of unpackedSize: the progress total of the file
};

constexpr uint8_t kPackage0HasStamp = 1;
constexpr uint8_t kPackage0HasNoStamp = 2;

enum class PackageFileId : int { DocEnglish = 0, DocSpanish = 1, DemoDatabase = 2, Tutorial = 3 };
constexpr int kPackageFileCount = 4;

// Everything the packaging step produced for one product: the payload blob built into the
// program, its 16 descriptors, the four package-file tables and the progress totals.
struct ProductStore {
  const uint8_t* payloads;  // embedded blob that built-in `payload` offsets index
  uint32_t payloadsSize;
  const PackageDescriptor* builtin[kBuiltinPackageCount];
  PackageFile files[kPackageFileCount];  // indexed by PackageFileId
  // Unpacked length of packages 0-12, 13 and the Anatomy Deck package of the language
  // (14 English, 15 Spanish), indexed by the language index.
  uint32_t productTotal[2];
  // What the packaging step knew of package 0's "qvb.exe" record, the build stamp's: 0 when the
  // store says nothing (a store made at run time), else kPackage0HasStamp or kPackage0HasNoStamp.
  uint8_t package0Stamp;

  const PackageFile& File(PackageFileId id) const { return files[static_cast<int>(id)]; }
};

}  // namespace tess

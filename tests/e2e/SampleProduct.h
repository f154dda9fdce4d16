// What the sample product should put on disk, read from its manifest and from what pack_tess
// wrote beside the packages: an oracle independent of the installer's own tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tess::e2e {

namespace fs = std::filesystem;

struct ExpectedFile {
  int slot = 0;
  std::string name;  // with backslashes, as in the package
  fs::path source;   // the file the product was packed from
  int64_t time = 0;  // modification time the installed file must carry
};

// Entries of a built-in package ("0" to "15") or of a package file ("qvdoc_tess_eng", ...).
std::vector<ExpectedFile> PackageEntries(const std::string& package);

// The directory of a layout slot under "c:\vad" ("" for the root, "\dicom\US" for 21).
std::string SlotSuffix(int slot);
// The Windows path an entry is installed to.
std::string InstalledPath(const ExpectedFile& file);

// Unpacked lengths as packages.json lists them.
uint64_t BuiltinUnpacked(int number);
// Where a built-in package's payload lies in the payload blob built into the program.
void BuiltinPayload(int number, uint64_t& offset, uint64_t& size);
uint64_t PackageFileUnpacked(const std::string& baseName);
// Offsets of a package file's payloads in the file, in table order.
std::vector<uint64_t> PackageFilePayloadOffsets(const std::string& baseName);

// The folder that holds the packed product's packages.json.
fs::path PackedDir();

}  // namespace tess::e2e

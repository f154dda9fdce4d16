#include "PayloadWalk.h"

#include <fstream>

#include "PackageNames.h"
#include "package/EntryWalk.h"

namespace tess::pack {

namespace fs = std::filesystem;

std::vector<PayloadRef> ListPayloads(const PackageIndex& index) {
  std::vector<PayloadRef> payloads;
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    PayloadRef ref;
    ref.package = std::to_string(n);
    ref.label = "package " + ref.package;
    ref.file = kBlobName;
    ref.offset = index.builtin[n].offset;
    ref.descriptor = index.builtin[n].descriptor;
    payloads.push_back(ref);
  }
  for (int f = 0; f < kPackageFileCount; ++f) {
    if (!index.files[f]) {
      continue;
    }
    const auto& table = *index.files[f];
    for (size_t i = 0; i < table.size(); ++i) {
      PayloadRef ref;
      ref.package = kPackageFileNames[f];
      ref.label = ref.package + " payload " + std::to_string(i);
      ref.file = ref.package + ".dat";
      ref.offset = table[i].offset;
      ref.descriptor = table[i].descriptor;
      payloads.push_back(ref);
    }
  }
  return payloads;
}

bool DecodePayload(const fs::path& outDir, const PayloadRef& payload, DecodedPayload& decoded) {
  std::ifstream in(outDir / payload.file, std::ios::binary);
  if (!in) {
    // As the program words it: a package file by its base name, without ".dat".
    const bool packageFile = payload.file != kBlobName;
    decoded.failures.RecordFailure("File %s couldn't be opened",
                                   (packageFile ? payload.package : payload.file).c_str());
    return false;
  }
  const uint32_t size = payload.descriptor.payloadSize;
  // packages.json is outside input: a size the file cannot hold is a read failure before any
  // buffer is allocated for it (else a doctored size asks for gigabytes first).
  std::error_code error;
  const uintmax_t fileSize = fs::file_size(outDir / payload.file, error);
  if (error || static_cast<uintmax_t>(payload.offset) + size > fileSize) {
    decoded.failures.RecordFailure("Error reading file (pos:%u size:%u)", payload.offset, size);
    return false;
  }
  std::vector<uint8_t> bytes(size);
  in.seekg(payload.offset);
  if (size > 0) {
    in.read(reinterpret_cast<char*>(bytes.data()), size);
  }
  if (!in) {
    decoded.failures.RecordFailure("Error reading file (pos:%u size:%u)", payload.offset, size);
    return false;
  }
  const PackageDescriptor& d = payload.descriptor;
  return decoded.image.LoadPayload(bytes.data(), size, d.digest, d.key, d.iv, d.unpackedSize);
}

bool ForEachEntry(PackageImage& image, const std::function<bool(const EntryView&)>& visit) {
  // The installer's own walk, so that pack_tess sees the entries exactly as the passes do.
  return tess::ForEachEntry(image, [&](int32_t, const tess::EntryView& view) {
    EntryView entry;
    entry.bytes = view.bytes.data();
    entry.size = static_cast<uint32_t>(view.bytes.size());
    entry.name = view.name.data();  // views a NUL-terminated record
    entry.time = view.time;
    entry.slot = view.slot;
    return visit(entry);
  });
}

std::string Where(const PayloadRef& payload) {
  return payload.label + " (" + payload.file + " offset " + std::to_string(payload.offset) + ")";
}

}  // namespace tess::pack

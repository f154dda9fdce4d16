#include "Packer.h"

#include <fstream>
#include <limits>

#include "package/PayloadEncoder.h"

namespace tess::pack {

namespace {

// The content's length and the frame around it are 32-bit.
constexpr uint64_t kMaxContent = std::numeric_limits<uint32_t>::max() - 16;

bool AppendEntry(const ManifestEntry& entry, std::vector<uint8_t>& content, std::string& error) {
  std::ifstream in(entry.source, std::ios::binary);
  std::vector<uint8_t> bytes(entry.size);
  if (in && entry.size > 0) {
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A source that changed size since the manifest was read would break the payload cutting.
  if (!in || in.peek() != std::char_traits<char>::eof()) {
    error = "cannot read " + entry.source.string() + " (" + std::to_string(entry.size) +
            " bytes expected)";
    return false;
  }
  AppendRecord(content, entry.name.c_str(), entry.time, entry.slot, bytes.data(), entry.size);
  return true;
}

bool Encode(const std::vector<uint8_t>& content, const KeyPair& pair, const std::string& what,
            std::vector<uint8_t>& payload, PackageDescriptor& descriptor, std::string& error) {
  if (!EncodePayload(content, pair.key, pair.iv, payload, descriptor)) {
    error = "cannot encode " + what;
    return false;
  }
  descriptor.payload = 0;
  return true;
}

bool CheckSize(uint64_t bytes, const std::string& what, std::string& error) {
  if (bytes <= kMaxContent) {
    return true;
  }
  error = what + " would hold " + std::to_string(bytes) + " content bytes, more than 4 GiB";
  return false;
}

}  // namespace

bool PackBuiltin(const Manifest& manifest, KeySource& keys, PackedBuiltin& out,
                 std::string& error) {
  out.blob.clear();
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    const std::string what = "builtin package " + std::to_string(n);
    uint64_t total = 0;
    for (const auto& entry : manifest.builtin[n]) {
      total += RecordLength(entry);
    }
    if (!CheckSize(total, what, error)) {
      return false;
    }
    std::vector<uint8_t> content;
    content.reserve(total);
    for (const auto& entry : manifest.builtin[n]) {
      if (!AppendEntry(entry, content, error)) {
        return false;
      }
    }
    std::vector<uint8_t> payload;
    PackageDescriptor& descriptor = out.descriptors[n];
    if (!Encode(content, keys.Next(), what, payload, descriptor, error) ||
        !CheckSize(out.blob.size() + payload.size(), "the built-in payloads", error)) {
      return false;
    }
    descriptor.payload = static_cast<uint32_t>(out.blob.size());
    out.blob.insert(out.blob.end(), payload.begin(), payload.end());
  }
  return true;
}

bool PackFile(const EntryList& entries, uint32_t payloadSize, const KeyPair& keyPair,
              std::ostream& dat, std::vector<PackageDescriptor>& table, std::string& error) {
  table.clear();
  uint64_t fileLength = 0;
  std::vector<uint8_t> content;
  auto flush = [&]() {
    std::vector<uint8_t> payload;
    PackageDescriptor descriptor{};
    const std::string what = "payload " + std::to_string(table.size());
    if (!Encode(content, keyPair, what, payload, descriptor, error)) {
      return false;
    }
    fileLength += payload.size();
    // Offsets into the file are 32-bit in the program.
    if (!CheckSize(fileLength, "the package file", error)) {
      return false;
    }
    dat.write(reinterpret_cast<const char*>(payload.data()),
              static_cast<std::streamsize>(payload.size()));
    table.push_back(descriptor);
    content.clear();
    if (!dat) {
      error = "cannot write the package file";
      return false;
    }
    return true;
  };
  for (const auto& entry : entries) {
    if (!content.empty() && content.size() + RecordLength(entry) > payloadSize && !flush()) {
      return false;
    }
    if (!AppendEntry(entry, content, error)) {
      return false;
    }
  }
  return content.empty() || flush();
}

}  // namespace tess::pack

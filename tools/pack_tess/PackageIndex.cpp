/*
 * Writes the descriptors of a build as JSON text and reads them back. IndexText uses PayloadJson
 * for both the numbered packages and the package files; ReadIndex takes the same shape apart with
 * ReadBuiltin and ReadFiles, which share ReadPayload. Reading is strict: a missing field, a wrong
 * type or a wrong hex length fails the whole index with one general message.
 */
#include "PackageIndex.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "Hex.h"
#include "PackageNames.h"

namespace tess::pack {

using Json = nlohmann::ordered_json;

namespace {

// The descriptor's own payload field is not written. ReadBuiltin restores it from the offset; for
// package files it keeps its initial value.
Json PayloadJson(const IndexedPayload& p) {
  const PackageDescriptor& d = p.descriptor;
  Json json;
  json["offset"] = p.offset;
  json["payloadSize"] = d.payloadSize;
  json["digest"] = ToHex(d.digest, sizeof d.digest);
  json["key"] = ToHex(d.key, sizeof d.key);
  json["iv"] = ToHex(d.iv, sizeof d.iv);
  json["unpackedSize"] = d.unpackedSize;
  return json;
}

// Non-negative whole numbers parse as unsigned, so the type test turns away -1 and 1.0, and the
// 64-bit comparison catches 4294967296 before it would wrap to 0.
bool ReadUint32(const Json& json, const char* field, uint32_t& out) {
  if (!json.contains(field) || !json[field].is_number_unsigned() ||
      json[field].get<uint64_t>() > UINT32_MAX) {
    return false;
  }
  out = json[field].get<uint32_t>();
  return true;
}

bool ReadBytes(const Json& json, const char* field, uint8_t* bytes, size_t length) {
  return json.contains(field) && json[field].is_string() &&
         FromHex(json[field].get<std::string>(), bytes, length);
}

bool ReadPayload(const Json& json, IndexedPayload& p) {
  PackageDescriptor& d = p.descriptor;
  return json.is_object() && ReadUint32(json, "offset", p.offset) &&
         ReadUint32(json, "payloadSize", d.payloadSize) &&
         ReadBytes(json, "digest", d.digest, sizeof d.digest) &&
         ReadBytes(json, "key", d.key, sizeof d.key) && ReadBytes(json, "iv", d.iv, sizeof d.iv) &&
         ReadUint32(json, "unpackedSize", d.unpackedSize);
}

bool ReadBuiltin(const Json& root, PackageIndex& index) {
  if (!root.contains("builtin") || !root["builtin"].is_array() ||
      root["builtin"].size() != kBuiltinPackageCount) {
    return false;
  }
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    const Json& item = root["builtin"][n];
    uint32_t number = 0;
    // ReadPayload goes first because it tests that the item is an object. The number must equal
    // the position, so a reordered list fails.
    if (!ReadPayload(item, index.builtin[n]) || !ReadUint32(item, "number", number) ||
        number != static_cast<uint32_t>(n)) {
      return false;
    }
    index.builtin[n].descriptor.payload = index.builtin[n].offset;
  }
  return true;
}

bool ReadFiles(const Json& root, PackageIndex& index) {
  if (!root.contains("files") || !root["files"].is_object()) {
    return false;
  }
  for (const auto& item : root["files"].items()) {
    const int slot = PackageFileIndex(item.key());
    if (slot < 0 || !item.value().is_array()) {
      return false;
    }
    // An empty array still sets the optional, which keeps it distinct from an absent package file.
    std::vector<IndexedPayload> table(item.value().size());
    for (size_t i = 0; i < table.size(); ++i) {
      if (!ReadPayload(item.value()[i], table[i])) {
        return false;
      }
    }
    index.files[slot] = std::move(table);
  }
  return true;
}

}  // namespace

std::string IndexText(const PackageIndex& index) {
  Json root;
  root["builtin"] = Json::array();
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    Json item;
    item["number"] = n;
    // Merged after "number", which therefore comes first, as ordered_json keeps insertion order.
    item.update(PayloadJson(index.builtin[n]));
    root["builtin"].push_back(item);
  }
  root["files"] = Json::object();
  for (int f = 0; f < kPackageFileCount; ++f) {
    if (!index.files[f]) {
      continue;
    }
    Json table = Json::array();
    for (const auto& payload : *index.files[f]) {
      table.push_back(PayloadJson(payload));
    }
    root["files"][kPackageFileNames[f]] = table;
  }
  return root.dump(1) + "\n";
}

bool ReadIndex(const std::filesystem::path& path, PackageIndex& index, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  // With exceptions off, bad JSON yields a discarded value, tested below.
  const Json root = Json::parse(in, nullptr, false);
  // Starting from an empty index leaves package files the document omits unset; after a failure it
  // may be partly filled.
  index = PackageIndex{};
  if (root.is_discarded() || !root.is_object() || !ReadBuiltin(root, index) ||
      !ReadFiles(root, index)) {
    error = path.string() + " is not a package index written by pack_tess build";
    return false;
  }
  return true;
}

}  // namespace tess::pack

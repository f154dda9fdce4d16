#include "Packer.h"

#include <fstream>
#include <limits>

#include "ParallelEncoder.h"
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

bool CheckSize(uint64_t bytes, const std::string& what, std::string& error) {
  if (bytes <= kMaxContent) {
    return true;
  }
  error = what + " would hold " + std::to_string(bytes) + " content bytes, more than 4 GiB";
  return false;
}

bool ReadPackage(const EntryList& entries, const std::string& what, EncodeJob& job,
                 std::string& error) {
  uint64_t total = 0;
  for (const auto& entry : entries) {
    total += RecordLength(entry);
  }
  if (!CheckSize(total, what, error)) {
    return false;
  }
  job.content.reserve(total);
  for (const auto& entry : entries) {
    if (!AppendEntry(entry, job.content, error)) {
      return false;
    }
  }
  return true;
}

// Encodes a batch of a package file's payloads and appends them to the file, in order.
bool WriteBatch(std::vector<EncodeJob>& batch, std::ostream& dat, uint64_t& fileLength,
                std::vector<PackageDescriptor>& table, std::string& error) {
  EncodeAll(batch);
  for (auto& job : batch) {
    if (!job.ok) {
      error = "cannot encode payload " + std::to_string(table.size());
      return false;
    }
    fileLength += job.payload.size();
    // Offsets into the file are 32-bit in the program.
    if (!CheckSize(fileLength, "the package file", error)) {
      return false;
    }
    dat.write(reinterpret_cast<const char*>(job.payload.data()),
              static_cast<std::streamsize>(job.payload.size()));
    table.push_back(job.descriptor);
  }
  batch.clear();
  if (!dat) {
    error = "cannot write the package file";
    return false;
  }
  return true;
}

}  // namespace

bool PackBuiltin(const Manifest& manifest, KeySource& keys, PackedBuiltin& out,
                 std::string& error) {
  std::vector<EncodeJob> jobs(kBuiltinPackageCount);
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    jobs[n].keys = keys.Next();
    if (!ReadPackage(manifest.builtin[n], "builtin package " + std::to_string(n), jobs[n], error)) {
      return false;
    }
  }
  EncodeAll(jobs);
  out.blob.clear();
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    if (!jobs[n].ok) {
      error = "cannot encode builtin package " + std::to_string(n);
      return false;
    }
    if (!CheckSize(out.blob.size() + jobs[n].payload.size(), "the built-in payloads", error)) {
      return false;
    }
    out.descriptors[n] = jobs[n].descriptor;
    out.descriptors[n].payload = static_cast<uint32_t>(out.blob.size());
    out.blob.insert(out.blob.end(), jobs[n].payload.begin(), jobs[n].payload.end());
  }
  return true;
}

bool PackFile(const EntryList& entries, uint32_t payloadSize, const KeyPair& keyPair,
              std::ostream& dat, std::vector<PackageDescriptor>& table, std::string& error) {
  table.clear();
  uint64_t fileLength = 0;
  std::vector<EncodeJob> batch;
  const size_t batchSize = EncodeBatchSize();
  for (const auto& entry : entries) {
    const bool full = !batch.empty() && !batch.back().content.empty() &&
                      batch.back().content.size() + RecordLength(entry) > payloadSize;
    if (batch.empty() || full) {
      if (full && batch.size() == batchSize && !WriteBatch(batch, dat, fileLength, table, error)) {
        return false;
      }
      batch.emplace_back();
      batch.back().keys = keyPair;
    }
    if (!AppendEntry(entry, batch.back().content, error)) {
      return false;
    }
  }
  return WriteBatch(batch, dat, fileLength, table, error);
}

}  // namespace tess::pack

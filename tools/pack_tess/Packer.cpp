#include "Packer.h"

#include <fstream>
#include <limits>

#include "ParallelEncoder.h"
#include "compress/PayloadEncoder.h"

namespace tess::pack {

namespace {

// The content's length and the frame around it are 32-bit.
constexpr uint64_t kMaxContent = std::numeric_limits<uint32_t>::max() - 16;

bool AppendEntry(const ManifestEntry& entry, std::vector<uint8_t>& content, std::string& error) {
  std::ifstream in(entry.source, std::ios::binary);
  // Read in place: a large file is then in memory once, not twice.
  uint8_t* bytes =
      AppendRecordSpace(content, entry.name.c_str(), entry.time, entry.slot, entry.size);
  if (in && entry.size > 0) {
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(entry.size));
  }
  // A source that changed size since the manifest was read would break the payload cutting.
  if (!in || in.peek() != std::char_traits<char>::eof()) {
    error = "cannot read " + entry.source.string() + " (" + std::to_string(entry.size) +
            " bytes expected)";
    return false;
  }
  return true;
}

bool CheckSize(uint64_t bytes, const std::string& what, std::string& error) {
  if (bytes <= kMaxContent) {
    return true;
  }
  error = what + " would hold " + std::to_string(bytes) + " content bytes, more than 4 GiB";
  return false;
}

bool ReadPackage(const EntryList& entries, const std::string& what, EncodePipeline& pipeline,
                 EncodeJob& job, std::string& error) {
  uint64_t total = 0;
  for (const auto& entry : entries) {
    total += RecordLength(entry);
  }
  if (!CheckSize(total, what, error) || !pipeline.MakeRoom(total, error)) {
    return false;
  }
  job.content = pipeline.TakeSpareContent();
  job.content.reserve(total);
  for (const auto& entry : entries) {
    if (!AppendEntry(entry, job.content, error)) {
      return false;
    }
  }
  return true;
}

// Appends an encoded payload of a package file to the file, in order.
bool WritePayload(EncodeJob& job, PackedFile& file, std::string& error) {
  if (!job.ok) {
    error = file.name + ": cannot encode payload " + std::to_string(file.table.size());
    return false;
  }
  file.length += job.payload.size();
  // Offsets into the file are 32-bit in the program.
  if (!CheckSize(file.length, "the package file", error)) {
    error = file.name + ": " + error;
    return false;
  }
  file.dat.write(reinterpret_cast<const char*>(job.payload.data()),
                 static_cast<std::streamsize>(job.payload.size()));
  file.table.push_back(job.descriptor);
  if (!file.dat) {
    error = file.name + ": cannot write the package file";
    return false;
  }
  return true;
}

}  // namespace

bool PackBuiltin(const Manifest& manifest, KeySource& keys, EncodePipeline& pipeline,
                 PackedBuiltin& out, std::string& error) {
  out.blobSize = 0;
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    EncodeJob job;
    job.keys = keys.Next();
    if (!ReadPackage(manifest.builtin[n], "builtin package " + std::to_string(n), pipeline, job,
                     error)) {
      return false;
    }
    auto sink = [&out, n](EncodeJob& done, std::string& failure) {
      if (!done.ok) {
        failure = "cannot encode builtin package " + std::to_string(n);
        return false;
      }
      if (!CheckSize(out.blobSize + done.payload.size(), "the built-in payloads", failure)) {
        return false;
      }
      out.descriptors[n] = done.descriptor;
      out.descriptors[n].payload = static_cast<uint32_t>(out.blobSize);
      out.blob.write(reinterpret_cast<const char*>(done.payload.data()),
                     static_cast<std::streamsize>(done.payload.size()));
      out.blobSize += done.payload.size();
      if (!out.blob) {
        failure = "cannot write the built-in payloads";
        return false;
      }
      return true;
    };
    if (!pipeline.Submit(std::move(job), sink, error)) {
      return false;
    }
  }
  return true;
}

bool PackFile(const EntryList& entries, uint32_t payloadSize, const KeyPair& keyPair,
              EncodePipeline& pipeline, PackedFile& file, std::string& error) {
  file.table.clear();
  file.length = 0;
  EncodeJob job;
  auto submit = [&]() {
    EncodeJob full;
    std::swap(full, job);
    return pipeline.Submit(
        std::move(full),
        [&file](EncodeJob& done, std::string& failure) {
          return WritePayload(done, file, failure);
        },
        error);
  };
  bool started = false;
  for (const auto& entry : entries) {
    const bool full =
        started && !job.content.empty() && job.content.size() + RecordLength(entry) > payloadSize;
    if (full && !submit()) {
      return false;
    }
    if (!started || full) {
      job.keys = keyPair;
      started = true;
    }
    if (!pipeline.MakeRoom(job.content.size() + RecordLength(entry), error)) {
      return false;
    }
    if (job.content.capacity() == 0) {
      job.content = pipeline.TakeSpareContent();
    }
    if (!AppendEntry(entry, job.content, error)) {
      error = file.name + ": " + error;
      return false;
    }
  }
  return !started || submit();
}

}  // namespace tess::pack

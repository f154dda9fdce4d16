#include "TestPackage.h"

#include <cstring>

#include "package/PayloadEncoder.h"

namespace tess::testing {

namespace {

constexpr uint8_t kKey[32] = {0x13, 0x57, 0x9b, 0xdf, 0x24, 0x68, 0xac, 0xe0, 0x11, 0x22, 0x33,
                              0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee,
                              0xff, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
constexpr uint8_t kIv[8] = {8, 7, 6, 5, 4, 3, 2, 1};

bool Encode(const std::vector<TestEntry>& entries, std::vector<uint8_t>& payload,
            PackageDescriptor& descriptor) {
  std::memset(&descriptor, 0, sizeof descriptor);
  return EncodePayload(EncodeContent(entries), kKey, kIv, payload, descriptor);
}

}  // namespace

std::vector<uint8_t> EncodeContent(const std::vector<TestEntry>& entries) {
  std::vector<uint8_t> content;
  for (const TestEntry& entry : entries) {
    AppendRecord(content, entry.name.c_str(), entry.time, entry.slot,
                 reinterpret_cast<const uint8_t*>(entry.bytes.data()),
                 static_cast<uint32_t>(entry.bytes.size()));
  }
  return content;
}

uint32_t StepOf(const TestEntry& entry) {
  return static_cast<uint32_t>(entry.bytes.size() + entry.name.size() + 10);
}

TestStore::TestStore() = default;

const PackageDescriptor* TestStore::Add(const std::vector<TestEntry>& entries) {
  std::vector<uint8_t> payload;
  PackageDescriptor descriptor;
  if (!Encode(entries, payload, descriptor)) {
    return nullptr;
  }
  descriptor.payload = static_cast<uint32_t>(blob_.size());
  blob_.insert(blob_.end(), payload.begin(), payload.end());
  descriptors_.push_back(descriptor);
  return &descriptors_.back();
}

const ProductStore* TestStore::Store() {
  store_.payloads = blob_.data();
  store_.payloadsSize = static_cast<uint32_t>(blob_.size());
  return &store_;
}

PackageFile TestPackageFile::Table() const {
  uint32_t total = 0;
  for (const PackageDescriptor& descriptor : descriptors) {
    total += descriptor.unpackedSize;
  }
  return PackageFile{baseName.c_str(), descriptors.data(),
                     static_cast<uint32_t>(descriptors.size()), total};
}

TestPackageFile MakePackageFile(const std::string& baseName,
                                const std::vector<std::vector<TestEntry>>& payloads) {
  TestPackageFile file;
  file.baseName = baseName;
  for (const std::vector<TestEntry>& entries : payloads) {
    std::vector<uint8_t> payload;
    PackageDescriptor descriptor;
    if (!Encode(entries, payload, descriptor)) {
      return TestPackageFile{};
    }
    descriptor.payload = 0;  // package-file payloads are found by their running offset
    file.bytes.insert(file.bytes.end(), payload.begin(), payload.end());
    file.descriptors.push_back(descriptor);
  }
  return file;
}

}  // namespace tess::testing

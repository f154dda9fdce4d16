// Real encoded packages for the engine's tests: records are encoded the way pack_tess does it, so
// the passes run over LoadPackage/LoadPackageChunk exactly as in the program.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/InstallerCore.h"

namespace tess::testing {

struct TestEntry {
  std::string name;
  uint8_t slot = 1;
  uint32_t time = 1262304000;  // 2010-01-01
  std::string bytes;
};

// A built-in product store holding any number of packages.
class TestStore {
 public:
  TestStore();
  // Encodes one package and returns its descriptor (valid for the store's lifetime).
  const PackageDescriptor* Add(const std::vector<TestEntry>& entries);
  const ProductStore* Store();

 private:
  std::vector<uint8_t> blob_;
  std::deque<PackageDescriptor> descriptors_;
  ProductStore store_{};
};

// A package file: each inner vector is one payload, laid back to back.
struct TestPackageFile {
  std::vector<uint8_t> bytes;  // the .dat file's contents
  std::vector<PackageDescriptor> descriptors;
  std::string baseName;
  PackageFile Table() const;
};
TestPackageFile MakePackageFile(const std::string& baseName,
                                const std::vector<std::vector<TestEntry>>& payloads);

// Content bytes of the records, as a package holds them once decoded.
std::vector<uint8_t> EncodeContent(const std::vector<TestEntry>& entries);
// recordLength of an entry: the progress step of the copy and compare passes.
uint32_t StepOf(const TestEntry& entry);

}  // namespace tess::testing

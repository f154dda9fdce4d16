// Real encoded packages for the tests: records encoded and enciphered the way pack_tess does it,
// so the code under test reads them exactly as in the program; and plain frames sealed by hand
// for the cases the encoder never produces (a malformed frame behind a valid digest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/PackageDescriptor.h"

namespace tess::testing {

using Bytes = std::vector<uint8_t>;

// One record of a package: a file's name, its slot (the destination it goes to), time and bytes.
struct TestEntry {
  TestEntry() = default;
  TestEntry(std::string entryName, std::string entryBytes)
      : name(std::move(entryName)), bytes(std::move(entryBytes)) {}
  TestEntry(std::string entryName, uint8_t entrySlot, uint32_t entryTime, std::string entryBytes)
      : name(std::move(entryName)),
        slot(entrySlot),
        time(entryTime),
        bytes(std::move(entryBytes)) {}

  std::string name;
  uint8_t slot = 1;
  uint32_t time = 1262304000;  // 2010-01-01
  std::string bytes;
};

// Content bytes of the records, as a package holds them once decoded.
Bytes ContentOf(const std::vector<TestEntry>& entries);
// `count` text files of growing length in slots 1, 2, ...: text compresses, so they make a
// bzip2 payload.
std::vector<TestEntry> TextEntries(int count);
// recordLength of an entry: the progress step of the copy and compare passes.
uint32_t StepOf(const TestEntry& entry);

// An encoded payload and its descriptor (payload offset 0).
struct Payload {
  Bytes bytes;
  PackageDescriptor descriptor{};
};
// The content encoded as pack_tess encodes it, under the tests' key (which holds a zero byte, as
// any key may). Empty bytes when the encoder refuses the content.
Payload Encode(const Bytes& content);
// Enciphers and digests a plain frame as given (stream, padding and stream length already in
// place), so malformed frames can be tested behind a valid digest.
Payload Seal(const Bytes& plain, uint32_t unpackedSize);
// stream + `padding` bytes + the stream length `frameLength` (normally stream.size()).
Bytes Frame(const Bytes& stream, size_t padding, uint32_t frameLength);
Bytes Frame(const Bytes& stream, size_t padding);

// A built-in product store holding any number of packages back to back.
class TestStore {
 public:
  TestStore();
  // Adds one package and returns its descriptor, its offset in the store filled in (valid for
  // the store's lifetime); null when the entries cannot be encoded.
  const PackageDescriptor* Add(const std::vector<TestEntry>& entries);
  const PackageDescriptor* Add(const Payload& payload);
  // The store as the program is given it; call again after Add.
  const ProductStore* Store();

 private:
  Bytes blob_;
  std::deque<PackageDescriptor> descriptors_;
  ProductStore store_{};
};

// A package file: each inner vector is one payload, laid back to back.
struct TestPackageFile {
  Bytes bytes;  // the .dat file's contents
  std::vector<PackageDescriptor> descriptors;
  std::string baseName;
  PackageFile Table() const;
};
TestPackageFile MakePackageFile(const std::string& baseName,
                                const std::vector<std::vector<TestEntry>>& payloads);

}  // namespace tess::testing

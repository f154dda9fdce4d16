/*
 * Builds package payloads for tests along two paths: entries become one content buffer that goes
 * through the encoder, while hand-made frames are enciphered and digested directly. Both take key
 * and iv from one fixed pattern. TestStore and MakePackageFile then lay the encoded payloads end
 * to end in one buffer.
 */
#include "TestPackage.h"

#include <cstring>

#include "compress/PayloadEncoder.h"
#include "package/Blowfish.h"
#include "package/Md5.h"

namespace tess::testing {

namespace {

// The cast keeps the low byte: i = 9 gives 0xA5 ^ 261 = 0x1A0, stored as 0xA0. The pattern yields
// no zero itself, so key[5] is the only one.
void TestKey(uint8_t key[32], uint8_t iv[8]) {
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
  }
  key[5] = 0;  // zero bytes in a key count like any other
  for (int i = 0; i < 8; ++i) {
    iv[i] = static_cast<uint8_t>(0x3C + i * 17);
  }
}

}  // namespace

Bytes ContentOf(const std::vector<TestEntry>& entries) {
  Bytes content;
  for (const TestEntry& entry : entries) {
    AppendRecord(content, entry.name.c_str(), entry.time, entry.slot,
                 reinterpret_cast<const uint8_t*>(entry.bytes.data()),
                 static_cast<uint32_t>(entry.bytes.size()));
  }
  return content;
}

std::vector<TestEntry> TextEntries(int count) {
  std::vector<TestEntry> entries;
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (int line = 0; line < 40 * (i + 1); ++line) {
      text += "line " + std::to_string(line) + " of file " + std::to_string(i) + "\r\n";
    }
    entries.push_back({"dir\\file" + std::to_string(i) + ".txt", static_cast<uint8_t>(i + 1),
                       1262304000u + static_cast<uint32_t>(i), text});
  }
  return entries;
}

uint32_t StepOf(const TestEntry& entry) {
  return static_cast<uint32_t>(entry.bytes.size() + entry.name.size() + 10);
}

Payload Encode(const Bytes& content) {
  Payload payload;
  uint8_t key[32], iv[8];
  TestKey(key, iv);
  if (!EncodePayload(content, key, iv, payload.bytes, payload.descriptor)) {
    // A fresh payload drops anything a failed encoding left behind, so callers can test for empty
    // bytes.
    return Payload{};
  }
  return payload;
}

Payload Seal(const Bytes& plain, uint32_t unpackedSize) {
  Payload payload;
  TestKey(payload.descriptor.key, payload.descriptor.iv);
  payload.bytes = plain;
  Blowfish cipher;
  cipher.SetKey(payload.descriptor.key, 32);
  // CBC works on whole 8-byte blocks: of 29 bytes the first 24 are enciphered and the last 5 stay
  // plain.
  cipher.EncryptCbc(payload.bytes.data(), payload.bytes.size() / 8 * 8, payload.descriptor.iv);
  // The digest covers the enciphered bytes, so it must come after the cipher.
  Md5::Digest(payload.bytes.data(), payload.bytes.size(), payload.descriptor.digest);
  payload.descriptor.payloadSize = static_cast<uint32_t>(payload.bytes.size());
  payload.descriptor.unpackedSize = unpackedSize;
  return payload;
}

Bytes Frame(const Bytes& stream, size_t padding, uint32_t frameLength) {
  Bytes plain = stream;
  plain.resize(stream.size() + padding, 0xEE);
  // Low byte first: 0x123 becomes 23 01 00 00. These 4 bytes count toward Seal's whole blocks, so
  // a 10-byte stream needs 2 bytes of padding to make 16.
  for (int i = 0; i < 4; ++i) {
    plain.push_back(static_cast<uint8_t>(frameLength >> (8 * i)));
  }
  return plain;
}

Bytes Frame(const Bytes& stream, size_t padding) {
  return Frame(stream, padding, static_cast<uint32_t>(stream.size()));
}

TestStore::TestStore() = default;

const PackageDescriptor* TestStore::Add(const std::vector<TestEntry>& entries) {
  const Payload payload = Encode(ContentOf(entries));
  return payload.bytes.empty() ? nullptr : Add(payload);
}

const PackageDescriptor* TestStore::Add(const Payload& payload) {
  PackageDescriptor descriptor = payload.descriptor;
  // Taken before the insert, so it is this payload's start: 24 after a first one of 24 bytes.
  descriptor.payload = static_cast<uint32_t>(blob_.size());
  blob_.insert(blob_.end(), payload.bytes.begin(), payload.bytes.end());
  descriptors_.push_back(descriptor);
  // A deque's push_back leaves its elements in place, so pointers handed out earlier stay good.
  return &descriptors_.back();
}

const ProductStore* TestStore::Store() {
  // Adding may move the blob's memory, which leaves an earlier pointer stale.
  store_.payloads = blob_.data();
  store_.payloadsSize = static_cast<uint32_t>(blob_.size());
  return &store_;
}

PackageFile TestPackageFile::Table() const {
  uint32_t total = 0;
  for (const PackageDescriptor& descriptor : descriptors) {
    total += descriptor.unpackedSize;
  }
  // Points into this object's own descriptors, so it must outlive the table unchanged.
  return PackageFile{baseName.c_str(), descriptors.data(),
                     static_cast<uint32_t>(descriptors.size()), total};
}

TestPackageFile MakePackageFile(const std::string& baseName,
                                const std::vector<std::vector<TestEntry>>& payloads) {
  TestPackageFile file;
  file.baseName = baseName;
  for (const std::vector<TestEntry>& entries : payloads) {
    const Payload payload = Encode(ContentOf(entries));
    if (payload.bytes.empty()) {
      return TestPackageFile{};
    }
    // Package-file payloads are found by their running offset: every descriptor's is 0.
    file.bytes.insert(file.bytes.end(), payload.bytes.begin(), payload.bytes.end());
    file.descriptors.push_back(payload.descriptor);
  }
  return file;
}

}  // namespace tess::testing

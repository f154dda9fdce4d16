// Real payloads for the package tests, made with the packaging side of the format, and plain
// frames sealed by hand for the cases the encoder never produces.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/PackageDescriptor.h"
#include "package/Blowfish.h"
#include "package/Md5.h"
#include "package/PayloadEncoder.h"

namespace tess::test {

using Bytes = std::vector<uint8_t>;

struct Record {
  std::string name;
  std::string data;
  uint32_t time = 1262304000;
  uint8_t slot = 1;
};

inline Bytes ContentOf(const std::vector<Record>& records) {
  Bytes content;
  for (const Record& r : records) {
    AppendRecord(content, r.name.c_str(), r.time, r.slot,
                 reinterpret_cast<const uint8_t*>(r.data.data()),
                 static_cast<uint32_t>(r.data.size()));
  }
  return content;
}

// Text compresses, so these records make a bzip2 payload.
inline std::vector<Record> TextRecords(int count) {
  std::vector<Record> records;
  for (int i = 0; i < count; ++i) {
    std::string data;
    for (int line = 0; line < 40 * (i + 1); ++line) {
      data += "line " + std::to_string(line) + " of file " + std::to_string(i) + "\r\n";
    }
    records.push_back({"dir\\file" + std::to_string(i) + ".txt", data,
                       1262304000u + static_cast<uint32_t>(i), static_cast<uint8_t>(i + 1)});
  }
  return records;
}

struct Payload {
  Bytes bytes;
  PackageDescriptor descriptor{};
};

inline void TestKey(uint8_t key[32], uint8_t iv[8]) {
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(0xA5 ^ (i * 29));
  }
  key[5] = 0;  // zero bytes in a key count like any other
  for (int i = 0; i < 8; ++i) {
    iv[i] = static_cast<uint8_t>(0x3C + i * 17);
  }
}

inline Payload Encode(const Bytes& content) {
  Payload p;
  uint8_t key[32], iv[8];
  TestKey(key, iv);
  EncodePayload(content, key, iv, p.bytes, p.descriptor);
  return p;
}

// Enciphers and digests a plain frame as given (stream, padding and stream length already in
// place), so malformed frames can be tested behind a valid digest.
inline Payload Seal(const Bytes& plain, uint32_t unpackedSize) {
  Payload p;
  TestKey(p.descriptor.key, p.descriptor.iv);
  p.bytes = plain;
  Blowfish cipher;
  cipher.SetKey(p.descriptor.key, 32);
  cipher.EncryptCbc(p.bytes.data(), p.bytes.size() / 8 * 8, p.descriptor.iv);
  Md5::Digest(p.bytes.data(), p.bytes.size(), p.descriptor.digest);
  p.descriptor.payloadSize = static_cast<uint32_t>(p.bytes.size());
  p.descriptor.unpackedSize = unpackedSize;
  return p;
}

// stream + `padding` bytes + the stream length `frameLength` (normally stream.size()).
inline Bytes Frame(const Bytes& stream, size_t padding, uint32_t frameLength) {
  Bytes plain = stream;
  plain.resize(stream.size() + padding, 0xEE);
  for (int i = 0; i < 4; ++i) {
    plain.push_back(static_cast<uint8_t>(frameLength >> (8 * i)));
  }
  return plain;
}

inline Bytes Frame(const Bytes& stream, size_t padding) {
  return Frame(stream, padding, static_cast<uint32_t>(stream.size()));
}

// A store holding the given payloads back to back, descriptor i's offset filled in.
struct TestStore {
  Bytes blob;
  std::vector<PackageDescriptor> descriptors;
  ProductStore store{};

  explicit TestStore(const std::vector<Payload>& payloads) {
    for (const Payload& p : payloads) {
      PackageDescriptor d = p.descriptor;
      d.payload = static_cast<uint32_t>(blob.size());
      blob.insert(blob.end(), p.bytes.begin(), p.bytes.end());
      descriptors.push_back(d);
    }
    store.payloads = blob.data();
    store.payloadsSize = static_cast<uint32_t>(blob.size());
  }
};

}  // namespace tess::test

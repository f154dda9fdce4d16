// The layout of one file record in a decoded package, named once. Every reader and writer of
// records (validation, the lookups, the encoder, pack_tess, the progress step) takes its offsets
// and lengths from here.
//
//   offset 0       4 bytes   recordLength, little-endian: the whole record
//   offset 4       4 bytes   fileTime, seconds since 1970-01-01 UTC
//   offset 8       1 byte    destinationSlot, 0 = not copied
//   offset 9       L + 1     name and its NUL
//   offset 10 + L  the rest  file bytes
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "package/LittleEndian.h"

namespace tess::record {

constexpr uint32_t kLengthOffset = 0;
constexpr uint32_t kTimeOffset = 4;
constexpr uint32_t kSlotOffset = 8;
constexpr uint32_t kNameOffset = 9;
constexpr uint32_t kHeaderLength = kNameOffset;       // recordLength, fileTime, destinationSlot
constexpr uint32_t kFixedLength = kHeaderLength + 1;  // the header and the name's NUL
constexpr uint32_t kMaxFileBytes = 100000000;
// The smallest valid content: one record with a one-character name and no file bytes.
constexpr uint32_t kSmallestContent = kFixedLength + 1;

// The bytes a record of this name and file takes, which is also its progress step.
constexpr uint64_t Length(uint64_t nameLength, uint64_t fileSize) {
  return kFixedLength + nameLength + fileSize;
}

}  // namespace tess::record

namespace tess {

// One record of a validated content, viewed in place.
struct EntryView {
  std::span<const uint8_t> bytes;
  std::string_view name;
  uint32_t time = 0;
  uint8_t slot = 0;

  // What the copy and compare passes count for it: its record length.
  uint32_t Step() const { return static_cast<uint32_t>(record::Length(name.size(), bytes.size())); }
};

// The record at `start`, which validation has passed.
inline EntryView ViewRecord(const uint8_t* start) {
  const char* name = reinterpret_cast<const char*>(start + record::kNameOffset);
  const size_t nameLength = std::strlen(name);
  const uint32_t length = LoadLe32(start + record::kLengthOffset);
  EntryView view;
  view.name = std::string_view(name, nameLength);
  view.bytes = std::span<const uint8_t>(start + record::kFixedLength + nameLength,
                                        length - record::kFixedLength - nameLength);
  view.time = LoadLe32(start + record::kTimeOffset);
  view.slot = start[record::kSlotOffset];
  return view;
}

}  // namespace tess

// Counting the records of a decoded content, refusing any that does not parse to the end.
#include <cstring>
#include <string_view>

#include "package/EntryName.h"
#include "package/LittleEndian.h"
#include "package/PackageImage.h"
#include "package/PayloadDecode.h"
#include "package/Record.h"
#include "platform/AsciiCase.h"

namespace tess {

namespace {

using record::kHeaderLength;
using record::kMaxFileBytes;
using record::kSmallestContent;

// Length of the record's name at `record`, or 0 when it is missing, too long, not terminated
// before `remaining` bytes end, or not relative to its destination.
uint32_t NameLength(const uint8_t* record, uint32_t remaining) {
  if (remaining < kHeaderLength + 2) {
    return 0;
  }
  const uint32_t searchable = remaining - kHeaderLength;
  const uint32_t limit =
      searchable < kMaxEntryNameLength + 1 ? searchable : kMaxEntryNameLength + 1;
  const void* nul = std::memchr(record + kHeaderLength, 0, limit);
  if (nul == nullptr) {
    return 0;
  }
  const char* name = reinterpret_cast<const char*>(record + kHeaderLength);
  const uint32_t length = static_cast<uint32_t>(static_cast<const char*>(nul) - name);
  return IsRelativeEntryName(name, length) ? length : 0;
}

}  // namespace

bool CountRecords(const uint8_t* start, uint32_t end, int32_t& entryCount) {
  entryCount = 0;
  if (start == nullptr || end < kSmallestContent) {
    return false;
  }
  int32_t count = 0;
  uint32_t position = 0;
  while (true) {
    const uint8_t* record = start + position;
    const uint32_t nameLength = NameLength(record, end - position);
    if (nameLength == 0) {
      return false;
    }
    const uint32_t recordLength = LoadLe32(record + record::kLengthOffset);
    // A record shorter than its header and name wraps around and fails here too.
    if (recordLength - (nameLength + record::kFixedLength) > kMaxFileBytes) {
      return false;
    }
    ++count;
    if (recordLength > end - position) {
      return false;
    }
    position += recordLength;
    if (position == end) {
      entryCount = count;
      return true;
    }
  }
}

PrefixSearch FindInRecordPrefix(const uint8_t* start, size_t length, const char* name,
                                uint32_t& fileTime) {
  size_t position = 0;
  while (length - position >= record::kNameOffset) {
    const uint8_t* record = start + position;
    const uint32_t recordLength = LoadLe32(record + record::kLengthOffset);
    if (recordLength < kSmallestContent ||
        recordLength - record::kFixedLength > kMaxEntryNameLength + kMaxFileBytes) {
      return PrefixSearch::Invalid;
    }
    if (recordLength > length - position) {
      return PrefixSearch::NeedMore;
    }
    // The record whole: the rules CountRecords applies to it, with the same verdict.
    const uint32_t nameLength = NameLength(record, recordLength);
    if (nameLength == 0 || recordLength - (nameLength + record::kFixedLength) > kMaxFileBytes) {
      return PrefixSearch::Invalid;
    }
    const char* recordName = reinterpret_cast<const char*>(record + record::kNameOffset);
    if (platform::SameIgnoringCase(std::string_view(recordName, nameLength), name)) {
      fileTime = LoadLe32(record + record::kTimeOffset);
      return PrefixSearch::Found;
    }
    position += recordLength;
  }
  return PrefixSearch::NeedMore;
}

bool PackageImage::ValidateContent(int32_t* entryCount) {
  const uint8_t* start = content_.Bytes();
  return CountRecords(start, static_cast<uint32_t>(ContentEnd() - start), *entryCount);
}

}  // namespace tess

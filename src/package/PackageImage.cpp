// The decoded package image, its loads of bytes given, and the two lookups over its records.
#include <cstring>

#include "package/PackageImage.h"

#include "package/DecodeAhead.h"
#include "package/LittleEndian.h"
#include "package/Record.h"

namespace tess {

namespace {

// Windows' own folding for names: A-Z only, nothing of the code page above.
char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NamesMatch(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) {
      return false;
    }
  }
  return *a == *b;
}

}  // namespace

PackageImage::PackageImage(FailureLog& failures, PassHooks& hooks)
    : failures_(failures), hooks_(hooks) {}

PackageImage::~PackageImage() = default;

void PackageImage::ResetImage() {
  entryCount_ = 0;
  cursorIndex_ = kNoCursor;
  cursorEntry_ = nullptr;
}

// The valid content never reaches past the block, whatever contentLength_ says.
const uint8_t* PackageImage::ContentEnd() const {
  const uint32_t length = contentLength_ <= content_.Length() ? contentLength_ : content_.Length();
  return content_.Bytes() + length;
}

bool PackageImage::LoadPayload(const uint8_t* bytes, uint32_t size, const uint8_t digest[16],
                               const uint8_t key[32], const uint8_t iv[8], uint32_t unpackedSize) {
  ResetImage();
  lastLoadFailed_ = true;
  lastPayloadOffset_ = 0;
  content_.Reset();
  // An empty payload leaves the content without bytes, which decoding reports itself.
  if (bytes != nullptr && size > 0) {
    content_.Assign(bytes, size);
  }
  lastLoadFailed_ = !DecodePackage(digest, key, iv, unpackedSize);
  return !lastLoadFailed_;
}

bool PackageImage::LoadRawContent(const uint8_t* bytes, uint32_t length) {
  ResetImage();
  contentLength_ = 0;
  if (length == 0) {
    content_.Reset();
  } else if (!content_.Assign(bytes, length)) {
    return false;
  }
  contentLength_ = length;
  return ValidateContent(&entryCount_);
}

std::optional<EntryView> PackageImage::GetEntry(int32_t index) {
  // Only validated records are walked; an index outside them cannot be found.
  if (entryCount_ <= 0 || index < 0 || index >= entryCount_ || !content_.HasBytes()) {
    return std::nullopt;
  }
  const uint8_t* record = content_.Bytes();
  int32_t counter = 0;
  if (index >= cursorIndex_ && cursorEntry_ != nullptr) {
    record = cursorEntry_;
    counter = cursorIndex_;
  }
  const uint8_t* end = ContentEnd();
  while (counter != index) {
    record += LoadLe32(record + record::kLengthOffset);
    ++counter;
    if (record >= end) {
      return std::nullopt;
    }
  }
  cursorIndex_ = index;
  cursorEntry_ = record;
  return ViewRecord(record);
}

std::optional<EntryView> PackageImage::FindEntry(const char* wantedName) {
  if (entryCount_ <= 0 || wantedName == nullptr) {
    return std::nullopt;
  }
  for (int32_t index = 0; index < entryCount_; ++index) {
    const std::optional<EntryView> entry = GetEntry(index);
    // A name views a NUL-terminated record, so its data is a C string too.
    if (entry && NamesMatch(entry->name.data(), wantedName)) {
      return entry;
    }
  }
  return std::nullopt;
}

}  // namespace tess

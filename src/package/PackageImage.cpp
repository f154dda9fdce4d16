// The decoded package held by the installer state, and the two lookups over its records.
#include <cstring>

#include "core/InstallerCore.h"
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

void InstallerCore::ResetImage() {
  entryCount_ = 0;
  cursorIndex_ = kNoCursor;
  cursorEntry_ = nullptr;
}

// The valid content never reaches past the block, whatever contentLength_ says.
const uint8_t* InstallerCore::ContentEnd() const {
  const uint32_t length = contentLength_ <= content_.Length() ? contentLength_ : content_.Length();
  return content_.Bytes() + length;
}

bool InstallerCore::LoadPayload(const uint8_t* bytes, uint32_t size, const uint8_t digest[16],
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

bool InstallerCore::LoadRawContent(const uint8_t* bytes, uint32_t length) {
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

bool InstallerCore::GetEntry(int32_t index, const uint8_t** fileBytes, uint32_t* fileSize,
                             const char** name, uint32_t* fileTime, uint8_t* destinationSlot) {
  // Only validated records are walked; an index outside them cannot be found.
  if (entryCount_ <= 0 || index < 0 || index >= entryCount_ || !content_.HasBytes()) {
    return false;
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
      return false;
    }
  }
  const EntryView entry = ViewRecord(record);
  if (fileBytes != nullptr) {
    *fileBytes = entry.bytes.data();
  }
  if (fileSize != nullptr) {
    *fileSize = static_cast<uint32_t>(entry.bytes.size());
  }
  if (name != nullptr) {
    *name = entry.name.data();
  }
  if (fileTime != nullptr) {
    *fileTime = entry.time;
  }
  if (destinationSlot != nullptr) {
    *destinationSlot = entry.slot;
  }
  cursorIndex_ = index;
  cursorEntry_ = record;
  return true;
}

bool InstallerCore::FindEntry(const char* wantedName, const uint8_t** fileBytes, uint32_t* fileSize,
                              const char** name, uint32_t* fileTime, uint8_t* destinationSlot) {
  if (entryCount_ <= 0 || wantedName == nullptr) {
    return false;
  }
  const char* recordName = nullptr;
  for (int32_t index = 0; index < entryCount_; ++index) {
    if (GetEntry(index, fileBytes, fileSize, &recordName, fileTime, destinationSlot) &&
        NamesMatch(recordName, wantedName)) {
      if (name != nullptr) {
        *name = recordName;
      }
      return true;
    }
  }
  if (name != nullptr && recordName != nullptr) {
    *name = recordName;  // like the other outputs, the last record examined
  }
  return false;
}

}  // namespace tess

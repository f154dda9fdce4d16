// The destination table: 256 numbered directory slots that package entries name by number.
#include <cstring>
#include <new>

#include "engine/DestinationTable.h"
#include "platform/FileSystem.h"

namespace tess {

namespace {

// The disk check of one registration; records its own failure text.
bool CheckDirectory(FailureLog& failures, const char* directory, DestinationMode mode) {
  if (mode == CreateMissing) {
    if (platform::IsDirectory(directory)) {
      return true;
    }
    // One level only: callers register parents before their children. One that another
    // process made meanwhile is as good as one made here.
    if (!platform::MakeDirectory(directory) && !platform::IsDirectory(directory)) {
      failures.RecordFailure("Error creating directory %.220s", directory);
      return false;
    }
  } else if (mode != VerifyOnly) {
    return true;  // register only: the disk is not touched
  }
  if (!platform::IsDirectory(directory)) {
    failures.RecordFailure("Error verifying directory %.220s", directory);
    return false;
  }
  return true;
}

}  // namespace

bool DestinationTable::SetDestination(uint8_t slot, const char* directory, DestinationMode mode) {
  if (directory == nullptr || directory[0] == '\0') {
    failures_.RecordFailure("Invalid directory");
    return false;
  }
  if (!CheckDirectory(failures_, directory, mode)) {
    return false;
  }
  size_t length = std::strlen(directory);
  const bool endsWithBackslash = directory[length - 1] == '\\';
  if (!slots_) {
    slots_.reset(new (std::nothrow) std::array<std::unique_ptr<char[]>, kSlotCount>());
    if (!slots_) {
      failures_.RecordFailure("Not enough memory");
      return false;
    }
  }
  std::unique_ptr<char[]>& stored = (*slots_)[slot];
  stored.reset();
  const size_t size = length + 1 + (endsWithBackslash ? 0 : 1);
  stored.reset(new (std::nothrow) char[size]);
  if (!stored) {
    failures_.RecordFailure("Not enough memory");
    return false;
  }
  std::memcpy(stored.get(), directory, length);
  if (!endsWithBackslash) {
    stored[length++] = '\\';
  }
  stored[length] = '\0';
  reportedGone_[slot] = false;
  return true;
}

const char* DestinationTable::Destination(uint8_t slot) const {
  if (!slots_) {
    return nullptr;
  }
  return (*slots_)[slot].get();
}

}  // namespace tess

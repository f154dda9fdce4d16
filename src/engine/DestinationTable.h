// The destination table: 256 numbered directory slots that package entries name by number, and
// the shell folders found gone that the compare pass passes over.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/FailureLog.h"

namespace tess {

enum DestinationMode : uint8_t {
  CreateMissing = 0,  // create the directory when missing, then require it
  VerifyOnly = 1,     // the directory must exist
  RegisterOnly = 2,   // record the path, touch nothing (any value from 2 up)
};

constexpr int kSlotCount = 256;

class DestinationTable {
 public:
  explicit DestinationTable(FailureLog& failures) : failures_(failures) {}

  bool SetDestination(uint8_t slot, const char* directory, DestinationMode mode);
  const char* Destination(uint8_t slot) const;  // null when the table or the slot is empty
  bool HasDestinationTable() const { return slots_ != nullptr; }
  // A shell folder that its caller found gone and has already reported: the compare pass passes
  // over the entries of its slot (counting them) instead of failing the package on each one.
  // A later successful SetDestination of the slot clears it.
  void SetSlotReportedGone(uint8_t slot, bool gone) { reportedGone_[slot] = gone; }
  bool SlotReportedGone(uint8_t slot) const { return reportedGone_[slot]; }

 private:
  FailureLog& failures_;
  // Made on the first registration: until then no pass may run.
  std::unique_ptr<std::array<std::unique_ptr<char[]>, kSlotCount>> slots_;
  std::array<bool, kSlotCount> reportedGone_{};
};

}  // namespace tess

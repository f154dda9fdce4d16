// An installer state whose hooks record what they were told and answer as the test says: the
// progress calls of the passes, the questions after a write, compare or read error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/PassHooks.h"
#include "engine/InstallerState.h"

namespace tess::testing {

struct ProgressCall {
  int32_t entryIndex;
  uint32_t entryStep;
  uint32_t packageBytesDone;
  uint32_t packageLength;
  uint32_t filesDone;
  uint32_t bytesDone;
  uint32_t totalBytes;
};

// An installer state whose hooks record what they were told and answer as the test says.
class RecordingCore : public PassHooks {
 public:
  RecordingCore() : state(*this) {}
  RecordingCore(const RecordingCore&) = delete;
  RecordingCore& operator=(const RecordingCore&) = delete;

  bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                  uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                  uint32_t totalBytes) override;
  bool OnWriteError() override;
  bool OnCompareError() override;
  bool OnReadError() override;
  void OnLongWork() override {}

  InstallerState state;  // its hooks are these

  std::vector<ProgressCall> progress;
  std::vector<std::string> writeErrors;    // LastMessage() when asked
  std::vector<std::string> compareErrors;  // LastMessage() when asked
  int readErrors = 0;
  bool goOnAfterWriteError = false;
  bool goOnAfterCompareError = false;
  bool goOnAfterReadError = false;
  int abortAtProgressCall = -1;  // 0-based call that answers false; -1 never
};

}  // namespace tess::testing

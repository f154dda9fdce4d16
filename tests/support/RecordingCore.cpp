/*
 * Records each hook call, then gives the answer preset by the test.
 */
#include "RecordingCore.h"

namespace tess::testing {

bool RecordingCore::OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                               uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                               uint32_t totalBytes) {
  progress.push_back(
      {entryIndex, entryStep, packageBytesDone, packageLength, filesDone, bytesDone, totalBytes});
  // The call just stored has index size - 1: with abortAtProgressCall 0 the first call answers
  // false, and -1 never matches.
  return static_cast<int>(progress.size()) - 1 != abortAtProgressCall;
}

bool RecordingCore::OnWriteError() {
  // Copied now, since a later failure changes the last message.
  writeErrors.push_back(state.failures.LastMessage());
  return goOnAfterWriteError;
}

bool RecordingCore::OnCompareError() {
  compareErrors.push_back(state.failures.LastMessage());
  return goOnAfterCompareError;
}

bool RecordingCore::OnReadError() {
  ++readErrors;
  return goOnAfterReadError;
}

}  // namespace tess::testing

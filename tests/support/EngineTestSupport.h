// Disk helpers and a recording installer state for the engine's and procedures' tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/InstallerCore.h"

namespace tess::testing {

bool WriteDiskFile(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadDiskFile(const std::string& path);
bool Exists(const std::string& path);
bool MakeReadOnly(const std::string& path);
bool IsReadOnly(const std::string& path);
int64_t ModificationTime(const std::string& path);
int64_t AccessTime(const std::string& path);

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
class RecordingCore : public InstallerCore {
 public:
  bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                  uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                  uint32_t totalBytes) override;
  bool OnWriteError() override;
  bool OnCompareError() override;
  bool OnReadError() override;

  std::vector<ProgressCall> progress;
  std::vector<std::string> writeErrors;    // LastMessage() when asked
  std::vector<std::string> compareErrors;  // LastMessage() when asked
  int readErrors = 0;
  bool goOnAfterWriteError = false;
  bool goOnAfterCompareError = false;
  bool goOnAfterReadError = false;
  int abortAtProgressCall = -1;  // 0-based call that answers false; -1 never
};

// The directory as SetDestination stores it.
std::string Slash(const std::string& directory);

}  // namespace tess::testing

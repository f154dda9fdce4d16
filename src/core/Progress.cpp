// Progress counters and the default hooks, which trace to standard output and stop at the first
// write, compare or read error.
#include <cstdio>

#include "core/InstallerCore.h"

namespace tess {

namespace {

// 64-bit so that byte counts near 4 GB do not overflow when multiplied by 100.
uint32_t Percent(uint32_t done, uint32_t total) {
  if (total == 0) {
    return 0;
  }
  return static_cast<uint32_t>(static_cast<uint64_t>(done) * 100 / total);
}

}  // namespace

void InstallerCore::SetProgressTotal(uint32_t bytes) {
  byteTotal_ = bytes == 0 ? 1 : bytes;
  bytesDone_ = 0;
  filesDone_ = 0;
}

bool InstallerCore::OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                               uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                               uint32_t totalBytes) {
  std::printf("ifile: %d size: %u %u%% tot_ifile: %u %u%%\n", static_cast<int>(entryIndex),
              static_cast<unsigned>(entryStep),
              static_cast<unsigned>(Percent(packageBytesDone, packageLength)),
              static_cast<unsigned>(filesDone),
              static_cast<unsigned>(Percent(bytesDone, totalBytes)));
  return true;
}

bool InstallerCore::OnWriteError() {
  return false;
}
bool InstallerCore::OnCompareError() {
  return false;
}
bool InstallerCore::OnReadError() {
  return false;
}
void InstallerCore::OnLongWork() {}

}  // namespace tess

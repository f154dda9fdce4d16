// The tracing hooks, which print every entry to standard output.
#include <cstdio>

#include "core/PassHooks.h"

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

bool TracingPassHooks::OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                                  uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                                  uint32_t totalBytes) {
  std::printf("ifile: %d size: %u %u%% tot_ifile: %u %u%%\n", static_cast<int>(entryIndex),
              static_cast<unsigned>(entryStep),
              static_cast<unsigned>(Percent(packageBytesDone, packageLength)),
              static_cast<unsigned>(filesDone),
              static_cast<unsigned>(Percent(bytesDone, totalBytes)));
  return true;
}

}  // namespace tess

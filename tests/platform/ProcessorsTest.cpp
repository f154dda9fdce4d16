// The processors the process may use: its affinity, narrowed here to one or two of the allowed
// processors and given back after, not the machine's core count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Processors.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>

#include <fstream>
#include <sstream>
#endif

namespace tess {
namespace {

#if defined(_WIN32)
using Mask = DWORD_PTR;

// The call fills both masks, but only the process's own is returned; the system mask is there
// because the call requires somewhere to put it.
Mask CurrentMask() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  return process;
}

bool SetMask(const Mask& mask) {
  return SetProcessAffinityMask(GetCurrentProcess(), mask) != 0;
}

std::vector<unsigned> Allowed(const Mask& mask) {
  std::vector<unsigned> processors;
  for (unsigned i = 0; i < 8 * sizeof(Mask); ++i) {
    // Bit i stands for processor i, so a mask of binary 1010 gives {1, 3}, in ascending order.
    if ((mask >> i) & 1) {
      processors.push_back(i);
    }
  }
  return processors;
}

Mask MaskOf(const std::vector<unsigned>& processors) {
  Mask mask = 0;
  for (unsigned i : processors) {
    // The 1 is widened to Mask before the shift; as a plain int it could not reach bit 32 and
    // above of a 64-bit mask.
    mask |= Mask(1) << i;
  }
  return mask;
}
#else
using Mask = cpu_set_t;

Mask CurrentMask() {
  Mask mask;
  // A local cpu_set_t starts with indeterminate bits, so it is cleared before use.
  CPU_ZERO(&mask);
  sched_getaffinity(0, sizeof mask, &mask);
  return mask;
}

// The calling thread's, which the process's main thread is here.
bool SetMask(const Mask& mask) {
  return sched_setaffinity(0, sizeof mask, &mask) == 0;
}

std::vector<unsigned> Allowed(const Mask& mask) {
  std::vector<unsigned> processors;
  for (unsigned i = 0; i < CPU_SETSIZE; ++i) {
    if (CPU_ISSET(i, &mask)) {
      processors.push_back(i);
    }
  }
  return processors;
}

Mask MaskOf(const std::vector<unsigned>& processors) {
  Mask mask;
  CPU_ZERO(&mask);
  for (unsigned i : processors) {
    CPU_SET(i, &mask);
  }
  return mask;
}

// What the kernel lists for the process ("0-3,8"), counted.
unsigned CountListedInProcStatus() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Cpus_allowed_list:", 0) == 0) {
      // For "0-3,8" the ranges add 4 and then 1, giving 5. The blank after the colon stays in the
      // first piece, and stoul skips it.
      std::istringstream ranges(line.substr(line.find(':') + 1));
      unsigned count = 0;
      std::string range;
      while (std::getline(ranges, range, ',')) {
        const size_t dash = range.find('-');
        const unsigned first = std::stoul(range.substr(0, dash));
        const unsigned last =
            dash == std::string::npos ? first : std::stoul(range.substr(dash + 1));
        count += last - first + 1;
      }
      return count;
    }
  }
  // Reached when the file cannot be read or has no such line.
  return 0;
}

TEST(Processors, CountsWhatTheKernelListsForTheProcess) {
  EXPECT_EQ(platform::UsableProcessorCount(), CountListedInProcStatus());
}
#endif

TEST(Processors, CountsOnlyTheProcessorsTheAffinityAllows) {
  const Mask original = CurrentMask();
  const std::vector<unsigned> allowed = Allowed(original);
  ASSERT_FALSE(allowed.empty());
  EXPECT_EQ(platform::UsableProcessorCount(), allowed.size());
  // With a single allowed processor both cases are the same mask, which only repeats the check.
  std::vector<std::vector<unsigned>> cases = {{allowed.front()}, {allowed.back()}};
  if (allowed.size() >= 2) {
    cases.push_back({allowed[0], allowed[1]});
  }
  for (const std::vector<unsigned>& processors : cases) {
    SCOPED_TRACE(processors.size());
    ASSERT_TRUE(SetMask(MaskOf(processors)));
    // An EXPECT, not an ASSERT: a wrong count must not return before the original mask is put
    // back, or later tests in this process would run narrowed.
    EXPECT_EQ(platform::UsableProcessorCount(), processors.size());
    ASSERT_TRUE(SetMask(original));
  }
  // The count has to follow the affinity back up, so a value remembered from a narrowed round
  // would fail here whenever more processors are allowed.
  EXPECT_EQ(platform::UsableProcessorCount(), allowed.size());
}

}  // namespace
}  // namespace tess

// The parts of the installer state that core owns: the failure texts, the progress counters, the
// tracing hooks and the platform kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "core/PlatformKind.h"
#include "core/ProgressCounters.h"

namespace tess {
namespace {

// The other parts' first state is InstallerState.ConstructionState (tests/engine).
TEST(InstallerCore, ConstructionState) {
  const ProgressCounters progress;
  // The total starts at 1, the same floor that SetProgressTotal keeps.
  EXPECT_EQ(progress.ByteTotal(), 1u);
  EXPECT_EQ(progress.BytesDone(), 0u);
  EXPECT_EQ(progress.FilesDone(), 0u);
  const FailureLog failures;
  EXPECT_FALSE(failures.HasFailure());
  // EXPECT_STREQ tells a null pointer from an empty string, so both texts must be valid strings
  // even before a failure.
  EXPECT_STREQ(failures.FailureText(), "");
  EXPECT_STREQ(failures.LastMessage(), "");
}

// FailureText keeps the first failure until ClearFailure, while LastMessage follows each new one.
// Clearing empties the last message too and lets the next failure become the first again, here
// "B".
TEST(InstallerCore, FirstFailureStaysNewestIsLast) {
  FailureLog core;
  core.RecordFailure("File %.220s couldn't be opened", "a.txt");
  core.RecordFailure("Data checksum error");
  EXPECT_STREQ(core.FailureText(), "File a.txt couldn't be opened");
  EXPECT_STREQ(core.LastMessage(), "Data checksum error");
  EXPECT_TRUE(core.HasFailure());
  core.ClearFailure();
  EXPECT_FALSE(core.HasFailure());
  EXPECT_STREQ(core.LastMessage(), "");
  core.RecordFailure("%s", "B");
  EXPECT_STREQ(core.FailureText(), "B");
}

TEST(InstallerCore, LongMessagesAreCutAt255) {
  FailureLog core;
  const std::string name(300, 'n');
  // Two limits apply in turn: the format's precision cuts the 300-character name to 220, then the
  // log cuts the finished message to 255.
  core.RecordFailure("File %.220s doesn't match size of original", name.c_str());
  // 5 + 220 + 31 = 256 characters: the last is dropped.
  const std::string expected = "File " + std::string(220, 'n') + " doesn't match size of origina";
  EXPECT_EQ(std::string(core.FailureText()), expected);
  EXPECT_EQ(std::string(core.LastMessage()), expected);
  // Without a precision in the format only the log's own limit is left, so 255 of the 300
  // characters remain.
  core.RecordFailure("%s", name.c_str());
  EXPECT_EQ(std::string(core.LastMessage()), std::string(255, 'n'));
}

TEST(InstallerCore, ProgressTotalNeverZero) {
  ProgressCounters core;
  core.SetProgressTotal(0);
  EXPECT_EQ(core.ByteTotal(), 1u);
  // Above 2147483647, the largest signed 32-bit value, so the total must be held unsigned.
  core.SetProgressTotal(4000000000u);
  EXPECT_EQ(core.ByteTotal(), 4000000000u);
  EXPECT_EQ(core.BytesDone(), 0u);
  EXPECT_EQ(core.FilesDone(), 0u);
}

// The line's first percentage is packageDone of packageLength, the second is done of total. In the
// first case 10 of 40 gives 25% and 10 of 1000 gives 1%. In the large one 97.5 and 93.1 are
// truncated to 97% and 93%. Zero lengths and totals print 0%.
struct TraceCase {
  int32_t index;
  uint32_t step, packageDone, packageLength, files, done, total;
  const char* line;
};

TEST(InstallerCore, DefaultProgressTrace) {
  const TraceCase cases[] = {
      {0, 10, 10, 40, 1, 10, 1000, "ifile: 0 size: 10 25% tot_ifile: 1 1%\n"},
      {3, 0, 0, 100, 4, 0, 1, "ifile: 3 size: 0 0% tot_ifile: 4 0%\n"},
      {9, 7, 40, 40, 10, 1000, 1000, "ifile: 9 size: 7 100% tot_ifile: 10 100%\n"},
      // Products of byte counts and 100 beyond 32 bits are not wrapped.
      {1, 5, 4000000000u, 4100000000u, 2, 4000000000u, 4294967295u,
       "ifile: 1 size: 5 97% tot_ifile: 2 93%\n"},
      {2, 0, 0, 0, 3, 0, 0, "ifile: 2 size: 0 0% tot_ifile: 3 0%\n"},
  };
  TracingPassHooks core;
  for (const TraceCase& c : cases) {
    testing::internal::CaptureStdout();
    // The default hook returns true after printing, unlike the error hooks, which return false.
    EXPECT_TRUE(
        core.OnProgress(c.index, c.step, c.packageDone, c.packageLength, c.files, c.done, c.total));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
}

TEST(InstallerCore, DefaultErrorHooksStop) {
  TracingPassHooks core;
  EXPECT_FALSE(core.OnWriteError());
  EXPECT_FALSE(core.OnCompareError());
  EXPECT_FALSE(core.OnReadError());
}

// Run by CTest once per simulated Windows version, with the kind it must give.
TEST(InstallerCore, PlatformKindFromTheVersionProbe) {
  const char* expected = std::getenv("TESS_EXPECT_PLATFORM_KIND");
  if (expected == nullptr) {
    GTEST_SKIP() << "set by the per-version CTest runs";
  }
  // The kind is compared by its number, so the variable must hold digits: atoi turns other text
  // into 0, which would then be taken as the expected kind.
  EXPECT_EQ(static_cast<int>(ProbePlatformKind()), std::atoi(expected));
}

}  // namespace
}  // namespace tess

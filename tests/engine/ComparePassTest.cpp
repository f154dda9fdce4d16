// The compare pass and VerifyPackage: which hook answers end it, what is counted, what is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "engine/InstallerState.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::RecordingCore;
using testing::StepOf;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestStore;

// Installs a small package into a temporary folder, alters files there and runs the compare pass
// over the result. One core installs and a second one compares, so the counters and failure texts
// that the tests read come from the comparison alone, while both share the folder and the package
// store. The recording core keeps each hook call, and a flag on it decides whether the pass goes
// on after a mismatch. The entry "nowhere" has slot 0: it is not looked for on disk, yet its bytes
// count towards progress.
const std::vector<TestEntry> kEntries = {
    {"a.txt", 1, 1000, "alpha"},   {"b.txt", 1, 1000, "bravo"},      {"nowhere", 0, 1, "skipped"},
    {"c.txt", 1, 1000, "charlie"}, {"sub\\d.txt", 1, 1000, "delta"},
};

class ComparePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptor_ = store_.Add(kEntries);
    // Local to SetUp, so its progress calls and failures are gone before a test looks at core_.
    RecordingCore installer;
    ASSERT_TRUE(installer.state.destinations.SetDestination(1, folder_.Path().c_str(), VerifyOnly));
    installer.state.image.UseProductStore(store_.Store());
    ASSERT_TRUE(installer.state.passes.InstallPackage(descriptor_, false))
        << installer.state.failures.FailureText();
    // The destinations belong to a core's own state, so they have to be registered again here.
    ASSERT_TRUE(core_.state.destinations.SetDestination(1, folder_.Path().c_str(), VerifyOnly));
    core_.state.image.UseProductStore(store_.Store());
  }

  TestFolder folder_;
  TestStore store_;
  const PackageDescriptor* descriptor_ = nullptr;
  RecordingCore core_;
};

TEST_F(ComparePassTest, FreshInstallVerifiesWithDates) {
  uint32_t total = 0;
  // Slot 0 is included in the sum; without it the bar would pass its total.
  for (const TestEntry& entry : kEntries) {
    total += StepOf(entry);
  }
  // Set before the pass, since the progress calls are checked against it afterwards.
  core_.state.progress.SetProgressTotal(total);
  ASSERT_TRUE(core_.state.passes.VerifyPackage(descriptor_, true))
      << core_.state.failures.FailureText();
  EXPECT_FALSE(core_.state.failures.HasFailure());
  ASSERT_EQ(core_.progress.size(), kEntries.size());
  EXPECT_EQ(core_.progress.back().bytesDone, total);
  EXPECT_EQ(core_.progress.back().packageLength, total);
  EXPECT_EQ(core_.progress[2].entryStep, StepOf(kEntries[2])) << "slot 0 is counted";
}

// Two files are spoilt, but just the first is reported: the base answer to a mismatch is to stop.
// Only a.txt comes before b.txt, which gives one progress call.
TEST_F(ComparePassTest, FirstMismatchEndsThePassUnderTheBaseHooks) {
  ASSERT_TRUE(platform::RemoveFile((folder_ / "b.txt").c_str()));
  // "charliX" is as long as "charlie", so the size gives nothing away.
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "c.txt", "charliX"));
  EXPECT_FALSE(core_.state.passes.VerifyPackage(descriptor_, false));
  EXPECT_EQ(core_.state.failures.FailureText(), "File " + folder_ / "b.txt" + " doesn't exist");
  EXPECT_EQ(core_.compareErrors.size(), 1u);
  EXPECT_EQ(core_.progress.size(), 1u) << "the mismatch and what follows are not counted";
}

// With the hook going on, the pass returns true although a failure is recorded, so a caller has to
// look at the failures as well as at the result.
TEST_F(ComparePassTest, HookThatGoesOnSeesEveryMismatchInOrder) {
  core_.goOnAfterCompareError = true;
  ASSERT_TRUE(platform::RemoveFile((folder_ / "a.txt").c_str()));
  // The content differs too, but writing also changes the date, and with dates compared that is
  // the difference reported.
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "c.txt", "charliX"));
  // The entry's time is 1000, so a difference of one is enough for a mismatch.
  ASSERT_TRUE(platform::SetFileTimes((folder_ / "sub\\d.txt").c_str(), 1000, 999));
  EXPECT_TRUE(core_.state.passes.VerifyPackage(descriptor_, true));
  const std::vector<std::string> expected = {
      "File " + folder_ / "a.txt" + " doesn't exist",
      "File " + folder_ / "c.txt" + " doesn't match date of original",
      "File " + folder_ / "sub\\d.txt" + " doesn't match date of original",
  };
  EXPECT_EQ(core_.compareErrors, expected);
  // FailureText keeps the first failure and LastMessage the most recent one.
  EXPECT_EQ(core_.state.failures.FailureText(), expected.front());
  EXPECT_EQ(core_.state.failures.LastMessage(), expected.back());
  // Files that did not match are counted as well once the pass goes on past them.
  EXPECT_EQ(core_.progress.size(), kEntries.size());
}

TEST_F(ComparePassTest, SlotZeroIsNeverLookedFor) {
  // A directory where slot 0's entry would be, if it were looked for, could not match.
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "nowhere").c_str()));
  EXPECT_TRUE(core_.state.passes.VerifyPackage(descriptor_, true));
}

TEST_F(ComparePassTest, PassFailuresThatEndItAtOnce) {
  struct Case {
    const char* label;
    // Index of the progress call that aborts, counted from 0; -1 means no abort.
    int abortAt;
    // 1 leaves slot 1, which the entries use, without a destination.
    uint8_t unregister;
    const char* text;
  } cases[] = {
      {"abort", 1, 0, "Error: Compare process aborted"},
      {"empty slot", -1, 1, "Destination path #1 not set"},
  };
  for (const Case& c : cases) {
    RecordingCore core;
    // Set to show that these failures end the pass even when the hook would go on after a
    // mismatch.
    core.goOnAfterCompareError = true;
    core.abortAtProgressCall = c.abortAt;
    if (c.unregister == 0) {
      ASSERT_TRUE(core.state.destinations.SetDestination(1, folder_.Path().c_str(), VerifyOnly));
    } else {
      // Some other slot has to be registered. With none, the failure would be the one about paths
      // not set at all, as for the bare core below.
      ASSERT_TRUE(core.state.destinations.SetDestination(2, folder_.Path().c_str(), VerifyOnly));
    }
    core.state.image.UseProductStore(store_.Store());
    EXPECT_FALSE(core.state.passes.VerifyPackage(descriptor_, true)) << c.label;
    EXPECT_STREQ(core.state.failures.FailureText(), c.text) << c.label;
  }
  RecordingCore bare;
  bare.state.image.UseProductStore(store_.Store());
  EXPECT_FALSE(bare.state.passes.VerifyPackage(descriptor_, true));
  EXPECT_STREQ(bare.state.failures.FailureText(), "Destination paths are not set");
  EXPECT_FALSE(bare.state.passes.VerifyPackage(nullptr, true));
  // LastMessage is read because FailureText still holds the failure of the call before.
  EXPECT_STREQ(bare.state.failures.LastMessage(), "Invalid pkdata");
}

// Calls the compare step directly, on a package loaded beforehand, where VerifyPackage takes the
// descriptor itself. A missing file is reported and not put back.
TEST_F(ComparePassTest, CompareAllFilesWorksOnTheLoadedImageAndWritesNothing) {
  ASSERT_TRUE(core_.state.image.LoadPackage(descriptor_));
  ASSERT_TRUE(platform::RemoveFile((folder_ / "a.txt").c_str()));
  core_.goOnAfterCompareError = true;
  EXPECT_TRUE(core_.state.passes.CompareAllFiles(false));
  EXPECT_FALSE(testing::Exists(folder_ / "a.txt"));
  EXPECT_EQ(core_.compareErrors.size(), 1u);
}

}  // namespace
}  // namespace tess

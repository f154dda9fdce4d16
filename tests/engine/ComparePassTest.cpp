// The compare pass and VerifyPackage: which hook answers end it, what is counted, what is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "core/InstallerCore.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::RecordingCore;
using testing::StepOf;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestStore;

// Installs a five-entry package into a temporary folder, then runs a second core's compare pass
// over it, usually after spoiling some files. The fixture's install supplies the matching state,
// so a test has to change only what it wants reported. RecordingCore keeps the progress calls and
// compare errors, and its switches decide whether the pass goes on after a mismatch or is aborted.
// The entry in slot 0 is counted but has no file on disk.
const std::vector<TestEntry> kEntries = {
    {"a.txt", 1, 1000, "alpha"},   {"b.txt", 1, 1000, "bravo"},      {"nowhere", 0, 1, "skipped"},
    {"c.txt", 1, 1000, "charlie"}, {"sub\\d.txt", 1, 1000, "delta"},
};

class ComparePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptor_ = store_.Add(kEntries);
    // A separate core does the install, so core_ enters the test with no progress calls or
    // failures from it.
    RecordingCore installer;
    ASSERT_TRUE(installer.SetDestination(1, folder_.Path().c_str(), VerifyOnly));
    installer.UseProductStore(store_.Store());
    ASSERT_TRUE(installer.InstallPackage(descriptor_, false)) << installer.FailureText();
    ASSERT_TRUE(core_.SetDestination(1, folder_.Path().c_str(), VerifyOnly));
    core_.UseProductStore(store_.Store());
  }

  TestFolder folder_;
  TestStore store_;
  const PackageDescriptor* descriptor_ = nullptr;
  RecordingCore core_;
};

TEST_F(ComparePassTest, FreshInstallVerifiesWithDates) {
  uint32_t total = 0;
  for (const TestEntry& entry : kEntries) {
    // A step is name length + content length + 10, which gives 20 + 20 + 24 + 22 + 24 = 110 for
    // the package.
    total += StepOf(entry);
  }
  core_.SetProgressTotal(total);
  ASSERT_TRUE(core_.VerifyPackage(descriptor_, true)) << core_.FailureText();
  EXPECT_FALSE(core_.HasFailure());
  ASSERT_EQ(core_.progress.size(), kEntries.size());
  EXPECT_EQ(core_.progress.back().bytesDone, total);
  EXPECT_EQ(core_.progress.back().packageLength, total);
  EXPECT_EQ(core_.progress[2].entryStep, StepOf(kEntries[2])) << "slot 0 is counted";
}

TEST_F(ComparePassTest, FirstMismatchEndsThePassUnderTheBaseHooks) {
  ASSERT_TRUE(platform::RemoveFile((folder_ / "b.txt").c_str()));
  // c.txt is spoiled too, to show that the pass doesn't reach it: compareErrors holds one text,
  // the one for b.txt.
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "c.txt", "charliX"));
  EXPECT_FALSE(core_.VerifyPackage(descriptor_, false));
  EXPECT_EQ(core_.FailureText(), "File " + folder_ / "b.txt" + " doesn't exist");
  EXPECT_EQ(core_.compareErrors.size(), 1u);
  EXPECT_EQ(core_.progress.size(), 1u) << "the mismatch and what follows are not counted";
}

TEST_F(ComparePassTest, HookThatGoesOnSeesEveryMismatchInOrder) {
  core_.goOnAfterCompareError = true;
  ASSERT_TRUE(platform::RemoveFile((folder_ / "a.txt").c_str()));
  // The new text is as long as "charlie", so the size check passes; the rewrite gives the file a
  // current time, and the date check fails before the bytes are compared.
  ASSERT_TRUE(testing::WriteDiskFile(folder_ / "c.txt", "charliX"));
  // The last argument is the modification time: 999 against the entry's 1000, so a single second
  // counts as a mismatch.
  ASSERT_TRUE(platform::SetFileTimes((folder_ / "sub\\d.txt").c_str(), 1000, 999));
  EXPECT_TRUE(core_.VerifyPackage(descriptor_, true));
  const std::vector<std::string> expected = {
      "File " + folder_ / "a.txt" + " doesn't exist",
      "File " + folder_ / "c.txt" + " doesn't match date of original",
      "File " + folder_ / "sub\\d.txt" + " doesn't match date of original",
  };
  EXPECT_EQ(core_.compareErrors, expected);
  // FailureText keeps the first failure, while LastMessage follows the latest one.
  EXPECT_EQ(core_.FailureText(), expected.front());
  EXPECT_EQ(core_.LastMessage(), expected.back());
  EXPECT_EQ(core_.progress.size(), kEntries.size());
}

TEST_F(ComparePassTest, SlotZeroIsNeverLookedFor) {
  // A directory where slot 0's entry would be, if it were looked for, could not match.
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "nowhere").c_str()));
  EXPECT_TRUE(core_.VerifyPackage(descriptor_, true));
}

TEST_F(ComparePassTest, PassFailuresThatEndItAtOnce) {
  struct Case {
    const char* label;
    // Progress calls count from 0, so 1 aborts at the second entry; -1 doesn't abort.
    int abortAt;
    // Nonzero registers slot 2 instead of slot 1: the table exists, but the slot the entries need
    // is empty.
    uint8_t unregister;
    const char* text;
  } cases[] = {
      {"abort", 1, 0, "Error: Compare process aborted"},
      {"empty slot", -1, 1, "Destination path #1 not set"},
  };
  for (const Case& c : cases) {
    RecordingCore core;
    // Going on after mismatches is switched on to show that it doesn't rescue a pass from these
    // failures.
    core.goOnAfterCompareError = true;
    core.abortAtProgressCall = c.abortAt;
    if (c.unregister == 0) {
      ASSERT_TRUE(core.SetDestination(1, folder_.Path().c_str(), VerifyOnly));
    } else {
      ASSERT_TRUE(core.SetDestination(2, folder_.Path().c_str(), VerifyOnly));
    }
    core.UseProductStore(store_.Store());
    EXPECT_FALSE(core.VerifyPackage(descriptor_, true)) << c.label;
    EXPECT_STREQ(core.FailureText(), c.text) << c.label;
  }
  RecordingCore bare;
  bare.UseProductStore(store_.Store());
  EXPECT_FALSE(bare.VerifyPackage(descriptor_, true));
  EXPECT_STREQ(bare.FailureText(), "Destination paths are not set");
  EXPECT_FALSE(bare.VerifyPackage(nullptr, true));
  // LastMessage is needed here because FailureText still holds the earlier destination failure.
  EXPECT_STREQ(bare.LastMessage(), "Invalid pkdata");
}

TEST_F(ComparePassTest, CompareAllFilesWorksOnTheLoadedImageAndWritesNothing) {
  ASSERT_TRUE(core_.LoadPackage(descriptor_));
  ASSERT_TRUE(platform::RemoveFile((folder_ / "a.txt").c_str()));
  core_.goOnAfterCompareError = true;
  EXPECT_TRUE(core_.CompareAllFiles(false));
  EXPECT_FALSE(testing::Exists(folder_ / "a.txt"));
  EXPECT_EQ(core_.compareErrors.size(), 1u);
}

}  // namespace
}  // namespace tess

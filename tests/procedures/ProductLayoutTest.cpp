// The product layout: 32 slots under the root, created or verified in one run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "engine/InstallerState.h"
#include "platform/FileSystem.h"
#include "procedures/ProductLayout.h"

namespace tess {
namespace {

using testing::TestFolder;

// Walks the layout once, so a suffix passes only if its parent was listed earlier; a run that
// makes the folders in this order finds each parent already there.
TEST(ProductLayout, ThirtyTwoSlotsWithEveryParentFirst) {
  std::set<std::string> seen;
  int expectedSlot = 1;
  for (const ProductDirectory& directory : ProductLayout()) {
    EXPECT_EQ(directory.slot, expectedSlot++);
    const std::string suffix = directory.suffix;
    // For \dicom\US this is 6 and the parent is \dicom; for \dicom it is 0 and the parent is the
    // empty suffix, so the root has to come first.
    const size_t parentEnd = suffix.find_last_of('\\');
    if (!suffix.empty()) {
      ASSERT_EQ(suffix[0], '\\');
      EXPECT_TRUE(seen.count(suffix.substr(0, parentEnd))) << suffix << " before its parent";
    }
    seen.insert(suffix);
  }
  // The counter ends one past the last slot, so 33 means exactly 32 entries.
  EXPECT_EQ(expectedSlot, 33);
}

class PrepareProductDirectoriesTest : public ::testing::Test {
 protected:
  std::string Root() const { return folder_ / "vad"; }
  std::string PathOf(int slot) const {
    // Slots count from 1 and the layout from 0: slot 21 is element 20. Slot 0 must not be passed.
    return ProductDirectoryPath(Root(), ProductLayout()[slot - 1]);
  }
  TestFolder folder_;
  InstallerState core_;
};

TEST_F(PrepareProductDirectoriesTest, FreshDiskGetsTheWholeTree) {
  ASSERT_TRUE(PrepareProductDirectories(core_.failures, core_.destinations, Root(), CreateMissing))
      << core_.failures.FailureText();
  for (int slot = 1; slot <= 32; ++slot) {
    EXPECT_TRUE(platform::IsDirectory(PathOf(slot).c_str())) << PathOf(slot);
    // A registered destination ends in a backslash, which the plain directory path lacks.
    EXPECT_EQ(core_.destinations.Destination(static_cast<uint8_t>(slot)), PathOf(slot) + "\\");
  }
  EXPECT_EQ(PathOf(21), Root() + "\\dicom\\US");
  // One past the last slot: nothing is registered there, which reads as null.
  EXPECT_EQ(core_.destinations.Destination(33), nullptr);
}

TEST_F(PrepareProductDirectoriesTest, ExistingTreeIsLeftAsItIs) {
  ASSERT_TRUE(PrepareProductDirectories(core_.failures, core_.destinations, Root(), CreateMissing));
  ASSERT_TRUE(testing::WriteDiskFile(PathOf(21) + "\\study.dcm", "clinic data"));
  // A new state starts without registrations, so both runs have to succeed from what is on the
  // disk.
  InstallerState again;
  EXPECT_TRUE(PrepareProductDirectories(again.failures, again.destinations, Root(), CreateMissing));
  EXPECT_TRUE(PrepareProductDirectories(again.failures, again.destinations, Root(), VerifyOnly));
  EXPECT_EQ(testing::ReadDiskFile(PathOf(21) + "\\study.dcm"), "clinic data");
}

TEST_F(PrepareProductDirectoriesTest, PlainFileNamedDicomFailsItsSubtree) {
  ASSERT_TRUE(platform::MakeDirectory(Root().c_str()));
  // The file takes the name that the folder needs, so neither dicom nor anything below it can be
  // created.
  ASSERT_TRUE(testing::WriteDiskFile(Root() + "\\dicom", "not a folder"));
  EXPECT_FALSE(
      PrepareProductDirectories(core_.failures, core_.destinations, Root(), CreateMissing));
  EXPECT_EQ(core_.failures.FailureText(), "Error creating directory " + Root() + "\\dicom");
  // FailureText holds the first failure and LastMessage the latest; that the latter names slot 32
  // shows the run goes on to the end after an error.
  EXPECT_EQ(core_.failures.LastMessage(), "Error creating directory " + PathOf(32));
  for (int slot = 1; slot <= 32; ++slot) {
    // Slots 1 to 15 lie outside dicom and are still registered; 16 to 32 stay null.
    const bool underDicom = slot >= 16;
    EXPECT_EQ(core_.destinations.Destination(static_cast<uint8_t>(slot)) != nullptr, !underDicom)
        << slot;
  }
  EXPECT_TRUE(platform::IsDirectory(PathOf(15).c_str()));
}

TEST_F(PrepareProductDirectoriesTest, VerifyNamesTheMissingFolderAndRegistersTheRest) {
  ASSERT_TRUE(PrepareProductDirectories(core_.failures, core_.destinations, Root(), CreateMissing));
  // Slot 30 has no folders below it, so it can be removed alone and just one slot goes missing.
  ASSERT_TRUE(platform::RemoveDirectory(PathOf(30).c_str()));
  InstallerState verify;
  EXPECT_FALSE(PrepareProductDirectories(verify.failures, verify.destinations, Root(), VerifyOnly));
  EXPECT_EQ(verify.failures.FailureText(), "Error verifying directory " + Root() + "\\dicom\\UN");
  for (int slot = 1; slot <= 32; ++slot) {
    EXPECT_EQ(verify.destinations.Destination(static_cast<uint8_t>(slot)) != nullptr, slot != 30)
        << slot;
  }
  EXPECT_FALSE(testing::Exists(PathOf(30))) << "verifying creates nothing";
}

TEST_F(PrepareProductDirectoriesTest, SecondRunReplacesTheRegistrations) {
  ASSERT_TRUE(PrepareProductDirectories(core_.failures, core_.destinations, Root(), CreateMissing));
  const std::string other = folder_ / "other";
  // Uses the same state again on purpose: slots 1 and 32, the two ends of the layout, must now
  // point below the other root.
  ASSERT_TRUE(PrepareProductDirectories(core_.failures, core_.destinations, other, CreateMissing))
      << core_.failures.FailureText();
  EXPECT_EQ(core_.destinations.Destination(1), other + "\\");
  EXPECT_EQ(core_.destinations.Destination(32), other + "\\dicom\\dexarch\\images\\");
}

}  // namespace
}  // namespace tess

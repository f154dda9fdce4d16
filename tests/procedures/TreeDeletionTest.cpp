// deltree: flags, patterns, read-only entries, links and files that cannot go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskFiles.h"
#include "HostLinks.h"
#include "TestFolder.h"
#include "platform/FileSystem.h"
#include "procedures/TreeDeletion.h"

namespace tess {
namespace {

using testing::Exists;
using testing::TestFolder;
using testing::WriteDiskFile;

// Builds the same small tree for each test. B.LNK is a file and x.lnk a folder, so the pattern
// *.lnk meets both kinds and both letter cases.
class TreeDeletionTest : public ::testing::Test {
 protected:
  // tree\a.txt, tree\B.LNK, tree\sub\c.txt, tree\sub\deep\d.txt, tree\x.lnk (a folder)
  void SetUp() override {
    // Parents come before their children, so each folder is made inside one that exists.
    for (const char* dir : {"tree", "tree\\sub", "tree\\sub\\deep", "tree\\x.lnk"}) {
      ASSERT_TRUE(platform::MakeDirectory((folder_ / dir).c_str()));
    }
    for (const char* file : {"tree\\a.txt", "tree\\B.LNK", "tree\\sub\\c.txt",
                             "tree\\sub\\deep\\d.txt", "tree\\x.lnk\\e.txt"}) {
      // Each file holds its own relative path as its content.
      ASSERT_TRUE(WriteDiskFile(folder_ / file, file));
    }
  }
  std::string Tree() const { return folder_ / "tree"; }

  TestFolder folder_;
};

TEST_F(TreeDeletionTest, BothFlagsRemoveTheWholeTree) {
  EXPECT_EQ(deltree(Tree().c_str(), 1, 1), 1);
  EXPECT_FALSE(Exists(Tree()));
  // The deletion stops at the folder it was given; the parent stays.
  EXPECT_TRUE(platform::IsDirectory(folder_.Path().c_str()));
}

TEST_F(TreeDeletionTest, RecurseWithoutRemoveSelfEmptiesTheFoldersAndKeepsThem) {
  EXPECT_EQ(deltree(Tree().c_str(), 1, 0), 1);
  // The deepest folder still stands although its file is gone: recursion empties folders, and
  // without removeSelf it removes none of them.
  EXPECT_TRUE(platform::IsDirectory((folder_ / "tree\\sub\\deep").c_str()));
  EXPECT_FALSE(Exists(folder_ / "tree\\sub\\deep\\d.txt"));
  EXPECT_FALSE(Exists(folder_ / "tree\\a.txt"));
}

TEST_F(TreeDeletionTest, FlagsZeroDeleteOnlyTheFilesDirectlyInIt) {
  // Success here does not mean an empty folder: sub and x.lnk remain with their files, and the
  // result is still 1.
  EXPECT_EQ(deltree(Tree().c_str(), 0, 0), 1);
  EXPECT_FALSE(Exists(folder_ / "tree\\a.txt"));
  EXPECT_FALSE(Exists(folder_ / "tree\\B.LNK"));
  EXPECT_TRUE(Exists(folder_ / "tree\\sub\\c.txt"));
  EXPECT_TRUE(Exists(folder_ / "tree\\x.lnk\\e.txt"));
}

TEST_F(TreeDeletionTest, RemoveSelfWithoutRecurseFailsOnAFolderWithSubfolders) {
  // The files directly inside go first, then removing the folder fails because sub is still in it.
  // A result of 0 therefore does not mean that nothing was deleted.
  EXPECT_EQ(deltree(Tree().c_str(), 0, 1), 0);
  EXPECT_FALSE(Exists(folder_ / "tree\\a.txt"));
  EXPECT_TRUE(Exists(folder_ / "tree\\sub\\c.txt"));
}

TEST_F(TreeDeletionTest, PatternMatchesFilesOnlyIgnoringCaseAndRemoveSelf) {
  const std::string pattern = folder_ / "tree\\*.lnk";
  // removeSelf is set to show that it has no effect with a pattern: the call gives 1 and tree
  // itself remains.
  EXPECT_EQ(deltree(pattern.c_str(), 0, 1), 1);
  EXPECT_FALSE(Exists(folder_ / "tree\\B.LNK"));
  EXPECT_TRUE(Exists(folder_ / "tree\\x.lnk\\e.txt")) << "a matching folder stays without recurse";
  EXPECT_TRUE(Exists(folder_ / "tree\\a.txt"));
  EXPECT_TRUE(platform::IsDirectory(Tree().c_str())) << "a pattern never removes its folder";
}

TEST_F(TreeDeletionTest, PatternWithRecurseRemovesMatchingFolders) {
  const std::string pattern = folder_ / "tree\\*.lnk";
  // With recurse the pattern takes folders too: x.lnk goes along with the e.txt inside it, while
  // a.txt does not match and stays.
  EXPECT_EQ(deltree(pattern.c_str(), 1, 1), 1);
  EXPECT_FALSE(Exists(folder_ / "tree\\x.lnk"));
  EXPECT_TRUE(Exists(folder_ / "tree\\a.txt"));
}

TEST_F(TreeDeletionTest, QuestionMarkPatternAndEveryExtension) {
  ASSERT_TRUE(WriteDiskFile(folder_ / "tree\\a.dat", "x"));
  // One character, then any extension: a.txt, a.dat and B.LNK match. The folder sub has a longer
  // name, and without recurse folders would stay anyway.
  const std::string pattern = folder_ / "tree\\?.*";
  EXPECT_EQ(deltree(pattern.c_str(), 0, 0), 1);
  EXPECT_FALSE(Exists(folder_ / "tree\\a.txt"));
  EXPECT_FALSE(Exists(folder_ / "tree\\a.dat"));
  EXPECT_FALSE(Exists(folder_ / "tree\\B.LNK"));
  EXPECT_TRUE(Exists(folder_ / "tree\\sub\\c.txt"));
}

TEST_F(TreeDeletionTest, ReadOnlyFilesAndFoldersAreDeletedAllTheSame) {
  ASSERT_TRUE(testing::MakeReadOnly(folder_ / "tree\\a.txt"));
  ASSERT_TRUE(testing::MakeReadOnly(folder_ / "tree\\sub\\deep\\d.txt"));
  // The folder is marked after the file in it. A read-only folder is an obstacle of its own: POSIX
  // refuses to delete entries inside it, and Windows refuses to remove the folder itself.
  ASSERT_TRUE(testing::MakeReadOnly(folder_ / "tree\\sub\\deep"));
  EXPECT_EQ(deltree(Tree().c_str(), 1, 1), 1);
  EXPECT_FALSE(Exists(Tree()));
}

TEST_F(TreeDeletionTest, NothingToListGivesZero) {
  // Three ways to have nothing to list: a null path, a missing folder, and a pattern whose folder
  // is missing. Each gives 0 and leaves the tree alone.
  EXPECT_EQ(deltree(nullptr, 1, 1), 0);
  EXPECT_EQ(deltree((folder_ / "missing").c_str(), 1, 1), 0);
  EXPECT_EQ(deltree((folder_ / "missing\\*.lnk").c_str(), 0, 0), 0);
  EXPECT_TRUE(Exists(folder_ / "tree\\a.txt"));
}

// A link planted inside the tree goes as a link; what it points to stays whole.
TEST_F(TreeDeletionTest, LinkInsideTheTreeIsRemovedNotEntered) {
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "outside").c_str()));
  ASSERT_TRUE(WriteDiskFile(folder_ / "outside\\clinic.db", "patients"));
  // The link sits one level down, so the deletion meets it while recursing and not as its starting
  // point.
  if (!testing::MakeDirectoryLink(folder_ / "tree\\sub\\escape", folder_ / "outside")) {
    GTEST_SKIP() << "the host cannot make directory links";
  }
  EXPECT_EQ(deltree(Tree().c_str(), 1, 1), 1);
  EXPECT_FALSE(Exists(Tree()));
  // The tree is gone, yet the file behind the link can still be read with its content: the link
  // was removed without being followed.
  EXPECT_EQ(testing::ReadDiskFile(folder_ / "outside\\clinic.db"), "patients");
}

TEST_F(TreeDeletionTest, LinkInsideTheTreeStaysWithoutRecurse) {
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "outside").c_str()));
  if (!testing::MakeDirectoryLink(folder_ / "tree\\escape", folder_ / "outside")) {
    GTEST_SKIP() << "the host cannot make directory links";
  }
  EXPECT_EQ(deltree(Tree().c_str(), 0, 0), 1);
  // A link to a folder is treated like a subfolder here: without recurse it stays, and that does
  // not count as a failure.
  EXPECT_TRUE(platform::IsLink((folder_ / "tree\\escape").c_str()));
}

TEST_F(TreeDeletionTest, LinkToAFileOutsideGoesAsALink) {
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "outside").c_str()));
  ASSERT_TRUE(WriteDiskFile(folder_ / "outside\\clinic.db", "patients"));
  // The target is read-only so that clearing the attribute through the link, as is done for
  // ordinary read-only files, would show in the last check.
  ASSERT_TRUE(testing::MakeReadOnly(folder_ / "outside\\clinic.db"));
  // On POSIX any symbolic link will do; Windows junctions only point at folders.
  if (!testing::MakeDirectoryLink(folder_ / "tree\\clinic.db", folder_ / "outside\\clinic.db")) {
    GTEST_SKIP() << "the host cannot link to a file";
  }
  EXPECT_EQ(deltree(Tree().c_str(), 0, 0), 1);
  // Unlike a link to a folder, a link to a file goes even without recurse, as a plain file in that
  // place would.
  EXPECT_FALSE(Exists(folder_ / "tree\\clinic.db"));
  EXPECT_EQ(testing::ReadDiskFile(folder_ / "outside\\clinic.db"), "patients");
  EXPECT_TRUE(testing::IsReadOnly(folder_ / "outside\\clinic.db")) << "its target is not touched";
}

TEST_F(TreeDeletionTest, TreeThatIsALink) {
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "outside").c_str()));
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "outside\\keep").c_str()));
  ASSERT_TRUE(WriteDiskFile(folder_ / "outside\\keep\\clinic.db", "patients"));
  ASSERT_TRUE(WriteDiskFile(folder_ / "outside\\loose.txt", "loose"));
  const std::string link = folder_ / "linked";
  if (!testing::MakeDirectoryLink(link, folder_ / "outside")) {
    GTEST_SKIP() << "the host cannot make directory links";
  }
  // Without removeSelf nothing behind the link goes: a link is never entered, so a folder swapped
  // for one cannot have the files at its target deleted. The call fails, as for a folder that
  // cannot be listed.
  EXPECT_EQ(deltree(link.c_str(), 1, 0), 0);
  // The recurse flag makes no difference to a starting path that is a link.
  EXPECT_EQ(deltree(link.c_str(), 0, 0), 0);
  EXPECT_EQ(testing::ReadDiskFile(folder_ / "outside\\loose.txt"), "loose");
  EXPECT_EQ(testing::ReadDiskFile(folder_ / "outside\\keep\\clinic.db"), "patients");
  // With removeSelf only the link goes.
  EXPECT_EQ(deltree(link.c_str(), 1, 1), 1);
  EXPECT_FALSE(platform::IsLink(link.c_str()));
  EXPECT_FALSE(Exists(link));
  // The content behind the link outlives the successful call as well as the two failed ones.
  EXPECT_EQ(testing::ReadDiskFile(folder_ / "outside\\keep\\clinic.db"), "patients");
}

// Under Windows a file another program holds open cannot be deleted: it stays, so does its
// folder, the rest goes and the result is 0.
TEST_F(TreeDeletionTest, FileHeldOpenStaysWithItsFolder) {
  std::unique_ptr<testing::HeldFile> held = testing::HoldOpen(folder_ / "tree\\sub\\c.txt");
  if (!held) {
    GTEST_SKIP() << "the host deletes open files";
  }
  EXPECT_EQ(deltree(Tree().c_str(), 1, 1), 0);
  // c.txt keeps sub and tree in place, but its neighbour sub\deep and the file a.txt are gone: one
  // failure does not end the run.
  EXPECT_TRUE(Exists(folder_ / "tree\\sub\\c.txt"));
  EXPECT_FALSE(Exists(folder_ / "tree\\a.txt"));
  EXPECT_FALSE(Exists(folder_ / "tree\\sub\\deep"));
  // Releasing the file lets a second call finish what the first left behind, so a failed deletion
  // can simply be repeated.
  held.reset();
  EXPECT_EQ(deltree(Tree().c_str(), 1, 1), 1);
}

}  // namespace
}  // namespace tess

// What only the simulated host shows of a replacement: the permission bits the old file had, a
// link in the file's place, a path without a drive.
#include "platform/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TestFolder.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

mode_t Permissions(const std::string& hostPath) {
  struct stat status;
  return lstat(hostPath.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(FileReplacementOnTheHost, TheOldFilesPermissionBitsAreKept) {
  TestFolder folder;
  for (mode_t bits : {0600, 0640, 0604, 0755}) {
    SCOPED_TRACE(bits);
    testing::WriteHostFile(folder.HostFile("clinic.cnf"), "old\r\n");
    ASSERT_EQ(chmod(folder.HostFile("clinic.cnf").c_str(), bits), 0);
    ASSERT_EQ(ReplaceFileContents((folder / "clinic.cnf").c_str(), "new\n", 4, ContentMode::Text),
              Replacement::Done);
    EXPECT_EQ(testing::ReadHostFile(folder.HostFile("clinic.cnf")), "new\r\n");
    EXPECT_EQ(Permissions(folder.HostFile("clinic.cnf")), bits);
  }
}

// The link goes, a plain file takes its place, and what it pointed to is untouched.
TEST(FileReplacementOnTheHost, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough) {
  TestFolder folder;
  testing::WriteHostFile(folder.HostFile("elsewhere.txt"), "elsewhere");
  ASSERT_TRUE(testing::MakeHostLink(folder.HostFile("elsewhere.txt"),
                                    folder.HostFile("stygrab1.cnf"), false));
  ASSERT_EQ(
      ReplaceFileContents((folder / "stygrab1.cnf").c_str(), "preset", 6, ContentMode::Binary),
      Replacement::Done);
  EXPECT_FALSE(std::filesystem::is_symlink(folder.HostFile("stygrab1.cnf")));
  EXPECT_EQ(testing::ReadHostFile(folder.HostFile("stygrab1.cnf")), "preset");
  EXPECT_EQ(testing::ReadHostFile(folder.HostFile("elsewhere.txt")), "elsewhere");
}

// A bare name is the current folder, which the simulated host keeps at c:\.
TEST(FileReplacementOnTheHost, ABareNameIsReplacedInTheCurrentFolder) {
  TestFolder folder;
  ASSERT_EQ(ReplaceFileContents("loose.cnf", "loose", 5, ContentMode::Binary), Replacement::Done);
  ASSERT_EQ(ReplaceFileContents("loose.cnf", "again", 5, ContentMode::Binary), Replacement::Done);
  EXPECT_EQ(testing::ReadHostFile(folder.HostFile("..\\loose.cnf")), "again");
}

}  // namespace
}  // namespace tess::platform

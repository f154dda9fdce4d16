// What only Windows shows of a replacement: the old file's attributes on the new one.
#include "platform/FileReplacement.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "TestFolder.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

TEST(FileReplacementOnWindows, TheOldFilesAttributesAreKept) {
  TestFolder folder;
  const std::string path = folder / "clinic.cnf";
  // The attributes are tried on one file in turn, each pass writing the old contents afresh.
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_ARCHIVE},
                           DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(attributes);
    testing::WriteHostFile(folder.HostFile("clinic.cnf"), "old\r\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes));
    // Text mode turns the 4 bytes given into 5 on disk, "new\r\n".
    ASSERT_EQ(ReplaceFileContents(path.c_str(), "new\n", 4, ContentMode::Text), Replacement::Done);
    EXPECT_EQ(testing::ReadHostFile(folder.HostFile("clinic.cnf")), "new\r\n");
    const DWORD after = GetFileAttributesA(path.c_str());
    // The archive bit is masked out of both sides, so the archive-only case expects 0: nothing
    // hidden, system or read-only may appear.
    EXPECT_EQ(after & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY),
              attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // Windows can refuse to create a file over a hidden or system one, so the attributes are reset
    // before the next pass rewrites it.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
}  // namespace tess::platform

/*
 * Covers two helpers: FileExists, which answers by whether a path opens as a file, and
 * ReadWholeFile, which collects an open file into a vector unless it is larger than the caller's
 * limit.
 */
#include "platform/FileContents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

TEST(FileContents, AFileExistsWhenItOpensForReadingAndAFolderDoesNot) {
  TestFolder folder;
  testing::WriteHostFile(folder.HostFile("beside.txt"), "here");
  EXPECT_TRUE(FileExists((folder / "beside.txt").c_str()));
  EXPECT_FALSE(FileExists((folder / "absent.txt").c_str()));
  EXPECT_FALSE(FileExists(folder.Path().c_str()));  // a folder is not a file
  EXPECT_FALSE(FileExists(nullptr));
}

TEST(FileContents, AWholeFileIsReadUpToItsLimit) {
  TestFolder folder;
  // Larger than one read, so the limit is met across reads.
  const std::string bytes(40000, 'x');
  testing::WriteHostFile(folder.HostFile("logo.bmp"), bytes);
  struct Case {
    size_t limit;
    bool read;
  };
  // The limit is inclusive: 40000 bytes pass a limit of 40000 and fail one of 39999.
  const Case cases[] = {{40000, true}, {1u << 20, true}, {39999, false}, {0, false}};
  for (const Case& c : cases) {
    // The file is opened afresh for each limit, because a read leaves the stream's position moved.
    std::unique_ptr<File> file = File::Open((folder / "logo.bmp").c_str(), OpenMode::ReadBinary);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadWholeFile(*file, c.limit, out), c.read) << c.limit;
    if (c.read) {
      EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    } else {
      // A refused read may leave part of the file in the vector, but never more than the limit, so
      // callers must go by the return value.
      EXPECT_LE(out.size(), c.limit);
    }
  }
}

}  // namespace
}  // namespace tess::platform

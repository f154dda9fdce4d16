#include "platform/FileContents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestHost.h"

namespace tess::platform {
namespace {

using testing::TestHost;

TEST(FileContents, AFileExistsWhenItOpensForReadingAndAFolderDoesNot) {
  TestHost host;
  testing::WriteHostFile(host.HostPath("beside.txt"), "here");
  EXPECT_TRUE(FileExists(host.Path("beside.txt").c_str()));
  EXPECT_FALSE(FileExists(host.Path("absent.txt").c_str()));
  EXPECT_FALSE(FileExists(host.Root().c_str()));  // a folder is not a file
  EXPECT_FALSE(FileExists(nullptr));
}

TEST(FileContents, AWholeFileIsReadUpToItsLimit) {
  TestHost host;
  // Larger than one read, so the limit is met across reads.
  const std::string bytes(40000, 'x');
  testing::WriteHostFile(host.HostPath("logo.bmp"), bytes);
  struct Case {
    size_t limit;
    bool read;
  };
  const Case cases[] = {{40000, true}, {1u << 20, true}, {39999, false}, {0, false}};
  for (const Case& c : cases) {
    std::unique_ptr<File> file = File::Open(host.Path("logo.bmp").c_str(), OpenMode::ReadBinary);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadWholeFile(*file, c.limit, out), c.read) << c.limit;
    if (c.read) {
      EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    } else {
      EXPECT_LE(out.size(), c.limit);
    }
  }
}

}  // namespace
}  // namespace tess::platform

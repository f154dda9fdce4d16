// Files that are not plain files, and two processes making the same folders at once: nothing
// the host offers waits on a FIFO, and creating all the folders of a path succeeds whoever made
// them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "posix/ProcessesTogether.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

class OddFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(folder_.HostFile("pipe.dat").c_str(), 0666), 0);
    start_ = std::chrono::steady_clock::now();
  }
  // Every case must come back at once: a FIFO without a writer would otherwise hold it for ever
  // (ctest's timeout is the backstop).
  void TearDown() override {
    EXPECT_LT(std::chrono::steady_clock::now() - start_, std::chrono::seconds(5));
  }

  TestFolder folder_;
  std::chrono::steady_clock::time_point start_;
};

TEST_F(OddFilesTest, AFifoOpensForReadingButYieldsNothing) {
  std::unique_ptr<File> file = File::Open((folder_ / "pipe.dat").c_str(), OpenMode::ReadBinary);
  ASSERT_NE(file, nullptr) << "it exists: a package file there is damaged, not missing";
  char buffer[16];
  EXPECT_FALSE(file->Seek(0));
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(file->Error());
  EXPECT_FALSE(file->ReadLine(buffer, sizeof buffer));
}

TEST_F(OddFilesTest, AFifoIsNeverWrittenAsAFile) {
  EXPECT_EQ(File::Open((folder_ / "pipe.dat").c_str(), OpenMode::WriteBinary), nullptr);
  EXPECT_EQ(File::Open((folder_ / "pipe.dat").c_str(), OpenMode::WriteText), nullptr);
}

TEST_F(OddFilesTest, NativeFilesRefuseAFifoForReadingAndAnUnreadFifoForAppending) {
  NativeOpen result = NativeOpen::Opened;
  EXPECT_EQ(OpenNativeForReading(folder_.HostFile("pipe.dat").c_str(), result), nullptr);
  EXPECT_EQ(result, NativeOpen::NotPlain);
  EXPECT_EQ(OpenNativeForReading(folder_.HostFile("missing").c_str(), result), nullptr);
  EXPECT_EQ(result, NativeOpen::Missing);
  EXPECT_EQ(OpenNativeForAppending(folder_.HostFile("pipe.dat").c_str()), nullptr);

  testing::WriteHostFile(folder_.HostFile("plain.txt"), "keys");
  FILE* plain = OpenNativeForReading(folder_.HostFile("plain.txt").c_str(), result);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(result, NativeOpen::Opened);
  std::fclose(plain);
}

// Several processes, as several installers would, each creating the same deep folders at the
// same moment: every call must succeed, since every folder exists at the end.
TEST(CreateAllDirectoriesRace, SucceedsWhenAnotherProcessMadeTheFolder) {
  TestFolder folder;
  constexpr int kProcesses = 6;
  constexpr int kRounds = 150;
  const int failures = testing::FailuresOfProcessesTogether(kProcesses, [&] {
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
      const std::string path =
          folder / ("r" + std::to_string(round) + "\\doc\\manual\\chapter\\page.htm");
      failed += CreateAllDirectories(path.c_str()) ? 0 : 1;
    }
    return failed;
  });
  EXPECT_EQ(failures, 0) << "calls that failed although the folder was there at the end";
  EXPECT_TRUE(IsDirectory((folder / "r0\\doc\\manual\\chapter").c_str()));
}

}  // namespace
}  // namespace tess::platform

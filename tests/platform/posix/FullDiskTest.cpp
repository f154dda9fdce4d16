// A real full disk: drive d: on a small tmpfs, where the machine lets the tests mount one
// (root with CAP_SYS_ADMIN). It checks what the write-fault hook only imitates: that a full
// disk surfaces as a stream error or a failed close, never as a silent short file.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileReplacement.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mountPoint_ = folder_.HostFile("small");
    std::filesystem::create_directories(mountPoint_);
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "this machine does not let the tests mount a tmpfs";
    }
    mounted_ = true;
    testing::SetHostVariable("TESS_DRIVE_D", mountPoint_.c_str());
  }
  void TearDown() override {
    if (mounted_) {
      umount(mountPoint_.c_str());
    }
  }

  TestFolder folder_;
  std::string mountPoint_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, AFullDiskIsReportedByTheWriteOrTheClose) {
  const size_t sizes[] = {256 * 1024, 64 * 1024 + 100};
  for (size_t size : sizes) {
    std::vector<char> bytes(size, 'x');
    auto file = File::Open("d:\\big.bin", OpenMode::WriteBinary);
    ASSERT_NE(file, nullptr);
    size_t written = file->Write(bytes.data(), bytes.size());
    bool streamError = file->Error();
    bool closed = file->Close();
    // The C library may hold the last part in its buffer; then the close is what fails.
    EXPECT_FALSE(closed) << size;
    EXPECT_TRUE(written == size || streamError) << "a short write is an error: " << size;
    EXPECT_LT(std::filesystem::file_size(mountPoint_ + "/big.bin"), size) << "it stays, cut short";
  }
  std::filesystem::remove(mountPoint_ + "/big.bin");
  auto file = File::Open("d:\\small.txt", OpenMode::WriteBinary);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("fits", 4), 4u);
  EXPECT_TRUE(file->Close());
}

// The disk another program keeps full: the clinic's file was there before the disk filled, and a
// new content larger than the room its old one frees (a whole page) cannot be written. The old
// file stays whole and no temporary file is left; a truncating write would leave it cut short.
TEST_F(FullDiskTest, AReplacementOnAFullDiskLeavesTheOldFile) {
  const std::string old = "Clinica del Norte\r\n";
  testing::WriteHostFile(mountPoint_ + "/clinic.cnf", old);
  {
    std::ofstream filler(mountPoint_ + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const std::string text(3 * 4096, 'n');
  EXPECT_EQ(ReplaceFileContents("d:\\clinic.cnf", text.data(), text.size(), ContentMode::Text),
            Replacement::Failed);
  EXPECT_EQ(testing::ReadHostFile(mountPoint_ + "/clinic.cnf"), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mountPoint_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"clinic.cnf", "filler"}));
}

}  // namespace
}  // namespace tess::platform

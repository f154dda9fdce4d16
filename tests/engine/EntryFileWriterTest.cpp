// Writing one entry: the open, keepExisting, read-only, write, close and times steps.
#include <gtest/gtest.h>

#include <string>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "engine/InstallerState.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::AccessTime;
using testing::ModificationTime;
using testing::ReadDiskFile;
using testing::TestFolder;
using testing::WriteDiskFile;

// Calls WriteEntryFile directly, with a path, bytes, an entry time and the keepExisting flag, and
// looks at the file it leaves. A written file gets the entry's time as modification time and the
// core's start time as access time; a kept one stays untouched and still counts as success. Old
// files get a different time and longer contents, so a missed truncation or stamp shows. A full
// disk is simulated with a byte limit that the test sets before the call and clears right after
// it.
constexpr uint32_t kEntryTime = 1262304000;  // 2010-01-01 00:00 UTC
constexpr uint32_t kOldTime = 946684800;     // 2000-01-01

// Returns a pointer into text without copying. For a temporary, as in Bytes("new"), it lasts until
// the end of the full expression, which covers the call it is passed to.
const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

class WriteEntryFileTest : public ::testing::Test {
 protected:
  // An existing file with its own contents and times, to see what a write keeps.
  std::string OldFile(const char* name) {
    const std::string path = folder_ / name;
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and can't be
    // used in a function that returns a string.
    EXPECT_TRUE(WriteDiskFile(path, "old contents, longer than the new ones"));
    EXPECT_TRUE(platform::SetFileTimes(path.c_str(), kOldTime, kOldTime));
    return path;
  }

  TestFolder folder_;
  InstallerState core_;
};

TEST_F(WriteEntryFileTest, NewFileGetsTheBytesAndBothTimes) {
  const std::string path = folder_ / "qvb.exe";
  const std::string bytes = "MZ program bytes";
  ASSERT_TRUE(core_.passes.WriteEntryFile(path.c_str(), Bytes(bytes),
                                          static_cast<uint32_t>(bytes.size()), kEntryTime, false));
  EXPECT_EQ(ModificationTime(path), kEntryTime);
  EXPECT_EQ(AccessTime(path), core_.passes.StartTime());
  EXPECT_EQ(ReadDiskFile(path), bytes);
  EXPECT_FALSE(core_.failures.HasFailure()) << "WriteEntryFile records nothing itself";
}

TEST_F(WriteEntryFileTest, EmptyEntryMakesAnEmptyStampedFile) {
  const std::string path = OldFile("empty.cnf");
  ASSERT_TRUE(core_.passes.WriteEntryFile(path.c_str(), nullptr, 0, kEntryTime, false));
  EXPECT_EQ(ReadDiskFile(path), "");
  EXPECT_EQ(ModificationTime(path), kEntryTime);
}

TEST_F(WriteEntryFileTest, OverwritesAndTruncatesAnExistingFile) {
  const std::string path = OldFile("a.txt");
  ASSERT_TRUE(core_.passes.WriteEntryFile(path.c_str(), Bytes("new"), 3, kEntryTime, false));
  EXPECT_EQ(ReadDiskFile(path), "new");
  EXPECT_EQ(ModificationTime(path), kEntryTime);
}

TEST_F(WriteEntryFileTest, ReadOnlyFileIsMadeWritableAndOverwritten) {
  const std::string path = OldFile("ro.txt");
  ASSERT_TRUE(testing::MakeReadOnly(path));
  ASSERT_TRUE(core_.passes.WriteEntryFile(path.c_str(), Bytes("new"), 3, kEntryTime, false));
  EXPECT_EQ(ReadDiskFile(path), "new");
  EXPECT_FALSE(testing::IsReadOnly(path));
}

TEST_F(WriteEntryFileTest, KeepExistingLeavesContentsAndTimes) {
  for (bool readOnly : {false, true}) {
    const std::string path = OldFile(readOnly ? "kept-ro.cnf" : "kept.cnf");
    if (readOnly) {
      ASSERT_TRUE(testing::MakeReadOnly(path));
    }
    ASSERT_TRUE(core_.passes.WriteEntryFile(path.c_str(), Bytes("new"), 3, kEntryTime, true));
    // Times first: reading the file back may move its access time.
    EXPECT_EQ(ModificationTime(path), kOldTime);
#if !defined(_WIN32)
    // Windows itself moves the access time when the existing file is opened to find it there.
    EXPECT_EQ(AccessTime(path), kOldTime);
#endif
    EXPECT_EQ(ReadDiskFile(path), "old contents, longer than the new ones");
    EXPECT_EQ(testing::IsReadOnly(path), readOnly);
  }
}

TEST_F(WriteEntryFileTest, KeepExistingWritesAMissingFileNormally) {
  const std::string path = folder_ / "fresh.cnf";
  ASSERT_TRUE(core_.passes.WriteEntryFile(path.c_str(), Bytes("new"), 3, kEntryTime, true));
  EXPECT_EQ(ModificationTime(path), kEntryTime);
  EXPECT_EQ(AccessTime(path), core_.passes.StartTime());
  EXPECT_EQ(ReadDiskFile(path), "new");
}

TEST_F(WriteEntryFileTest, FailsWhereNoFileCanBeMade) {
  ASSERT_TRUE(platform::MakeDirectory((folder_ / "dir").c_str()));
  const std::string paths[] = {folder_ / "missing\\a.txt", folder_ / "dir"};
  for (const std::string& path : paths) {
    for (bool keep : {false, true}) {
      EXPECT_FALSE(core_.passes.WriteEntryFile(path.c_str(), Bytes("x"), 1, kEntryTime, keep))
          << path << " keep=" << keep;
    }
  }
  EXPECT_FALSE(testing::Exists(folder_ / "missing"));
  EXPECT_TRUE(platform::IsDirectory((folder_ / "dir").c_str()));
}

// A disk that fills up part-way: the write fails, the file keeps what fitted, unstamped.
TEST_F(WriteEntryFileTest, DiskFullPartWayFails) {
  const std::string path = folder_ / "big.bin";
  const std::string bytes(10000, 'b');
  platform::FailWritesAfter(4096);
  const bool written = core_.passes.WriteEntryFile(
      path.c_str(), Bytes(bytes), static_cast<uint32_t>(bytes.size()), kEntryTime, false);
  platform::ClearWriteFaults();
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadDiskFile(path), bytes.substr(0, 4096));
  EXPECT_NE(ModificationTime(path), kEntryTime);
}

TEST_F(WriteEntryFileTest, DiskThatHoldsExactlyTheFileSucceeds) {
  const std::string path = folder_ / "fits.bin";
  platform::FailWritesAfter(5);
  const bool written =
      core_.passes.WriteEntryFile(path.c_str(), Bytes("12345"), 5, kEntryTime, false);
  platform::ClearWriteFaults();
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadDiskFile(path), "12345");
}

}  // namespace
}  // namespace tess

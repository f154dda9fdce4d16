// Comparing one file with its entry: each mismatch kind, and the order the checks come in; the
// file read a piece at a time, with a difference or a short read in any piece still found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "engine/FileContentCompare.h"
#include "engine/InstallerState.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::TestFolder;

constexpr uint32_t kTime = 1262304000;

struct CompareCase {
  const char* label;
  const char* onDisk;  // null: no file
  int64_t diskTime;
  const char* entry;
  bool checkDates;
  const char* suffix;  // text after "File <path>"; null when the file matches
};

// Earlier checks win: a file of the wrong size and date reports the size, one of the wrong date
// and bytes reports the date.
const CompareCase kCases[] = {
    {"same", "contents", kTime, "contents", true, nullptr},
    {"missing", nullptr, kTime, "contents", true, " doesn't exist"},
    {"one byte short", "content", kTime, "contents", false, " doesn't match size of original"},
    {"size before date", "content", kTime - 1, "contents", true, " doesn't match size of original"},
    {"other date, unchecked", "contents", kTime - 1, "contents", false, nullptr},
    {"other date, checked", "contents", kTime - 1, "contents", true,
     " doesn't match date of original"},
    {"date before bytes", "contentX", kTime + 1, "contents", true,
     " doesn't match date of original"},
    {"last byte differs", "contentX", kTime, "contents", true, " compare error"},
    {"first byte differs", "Xontents", kTime, "contents", false, " compare error"},
    {"both empty", "", kTime, "", true, nullptr},
    {"both empty, other date", "", kTime + 5, "", true, " doesn't match date of original"},
    {"empty file, full entry", "", kTime, "x", false, " doesn't match size of original"},
};

TEST(CompareEntryFile, MismatchKindsInOrder) {
  TestFolder folder;
  for (const CompareCase& c : kCases) {
    const std::string path = folder / "file.bin";
    platform::RemoveFile(path.c_str());
    if (c.onDisk != nullptr) {
      ASSERT_TRUE(testing::WriteDiskFile(path, c.onDisk));
      ASSERT_TRUE(platform::SetFileTimes(path.c_str(), c.diskTime, c.diskTime));
    }
    InstallerState core;
    const std::string entry = c.entry;
    const bool matched =
        core.passes.CompareEntryFile(path.c_str(), reinterpret_cast<const uint8_t*>(entry.data()),
                                     static_cast<uint32_t>(entry.size()), c.checkDates, kTime);
    EXPECT_EQ(matched, c.suffix == nullptr) << c.label;
    EXPECT_EQ(core.failures.FailureText(), c.suffix == nullptr ? "" : "File " + path + c.suffix)
        << c.label;
  }
}

TEST(CompareEntryFile, ReadOnlyFileIsComparedAndLeftAlone) {
  TestFolder folder;
  const std::string path = folder / "ro.bin";
  ASSERT_TRUE(testing::WriteDiskFile(path, "abc"));
  ASSERT_TRUE(testing::MakeReadOnly(path));
  InstallerState core;
  EXPECT_TRUE(core.passes.CompareEntryFile(path.c_str(), reinterpret_cast<const uint8_t*>("abc"), 3,
                                           false, 0));
  EXPECT_TRUE(testing::IsReadOnly(path));
}

// "File " + 220 characters + " doesn't match size of original" is 256 characters: one too many
// for the failure buffers, so the last character goes.
TEST(CompareEntryFile, LongestTextsAreCutTo255Characters) {
  TestFolder folder;
  std::string directory = folder.Path();
  while (directory.size() < 230) {
    directory += "\\" + std::string(40, 'd');
    ASSERT_TRUE(platform::MakeDirectory(directory.c_str()));
  }
  const std::string path = directory + "\\f";
  ASSERT_TRUE(testing::WriteDiskFile(path, "ab"));
  ASSERT_TRUE(platform::SetFileTimes(path.c_str(), 5, 5));
  const std::string cut = path.substr(0, 220);
  struct Case {
    uint32_t size;
    const char* entry;
    std::string text;
  } cases[] = {
      {1, "a", ("File " + cut + " doesn't match size of original").substr(0, 255)},
      {2, "ab", ("File " + cut + " doesn't match date of original").substr(0, 255)},
      {2, "ax", "File " + cut + " compare error"},
  };
  for (const Case& c : cases) {
    InstallerState core;
    EXPECT_FALSE(core.passes.CompareEntryFile(path.c_str(),
                                              reinterpret_cast<const uint8_t*>(c.entry), c.size,
                                              c.size == 2 && c.entry[1] == 'b', 6));
    EXPECT_EQ(core.failures.FailureText(), c.text);
    EXPECT_EQ(std::string(core.failures.FailureText()).size(), c.text.size());
  }
}

// Three whole pieces and a partial one: a difference at either side of a piece boundary, inside a
// late piece and at the last byte of the partial piece is reported like one in the first.
TEST(CompareEntryFile, DifferenceInAnyPieceIsReported) {
  TestFolder folder;
  const std::string path = folder / "large.bin";
  const size_t size = 3 * kComparePiece + 1000;
  std::string entry(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    entry[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  }
  struct Case {
    const char* label;
    size_t changed;  // the byte that differs on the disk; size: none
  } cases[] = {
      {"same", size},
      {"first byte", 0},
      {"last byte of the first piece", kComparePiece - 1},
      {"first byte of the second piece", kComparePiece},
      {"inside the third piece", 2 * kComparePiece + 77},
      {"first byte of the partial piece", 3 * kComparePiece},
      {"last byte of the partial piece", size - 1},
  };
  for (const Case& c : cases) {
    std::string onDisk = entry;
    if (c.changed < size) {
      onDisk[c.changed] = static_cast<char>(onDisk[c.changed] ^ 0x20);
    }
    ASSERT_TRUE(testing::WriteDiskFile(path, onDisk));
    InstallerState core;
    const bool same =
        core.passes.CompareEntryFile(path.c_str(), reinterpret_cast<const uint8_t*>(entry.data()),
                                     static_cast<uint32_t>(entry.size()), false, 0);
    EXPECT_EQ(same, c.changed == size) << c.label;
    EXPECT_EQ(core.failures.FailureText(),
              c.changed == size ? std::string() : "File " + path + " compare error")
        << c.label;
  }
}

// A stream over bytes in memory that gives out only the first `readable` of them (a file cut
// shorter after its status was taken), or reports an error once `errorAt` bytes have been read,
// and remembers the largest read asked of it.
class ShortFile : public platform::File {
 public:
  ShortFile(std::string bytes, size_t readable, size_t errorAt)
      : bytes_(std::move(bytes)), readable_(std::min(readable, bytes_.size())), errorAt_(errorAt) {}
  size_t Read(void* buffer, size_t bytes) override {
    largestRead_ = std::max(largestRead_, bytes);
    const size_t n = std::min(bytes, readable_ - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    atEnd_ = n < bytes;
    return n;
  }
  size_t Write(const void*, size_t) override { return 0; }
  bool Seek(uint64_t) override { return false; }
  bool Error() const override { return position_ >= errorAt_; }
  bool AtEnd() const override { return atEnd_; }
  bool ReadLine(char*, size_t) override { return false; }
  bool Status(platform::FileStatus&) override { return false; }
  bool SetTimes(int64_t, int64_t) override { return false; }
  bool Close() override { return true; }
  size_t LargestRead() const { return largestRead_; }

 private:
  std::string bytes_;
  size_t readable_;
  size_t errorAt_;
  size_t position_ = 0;
  bool atEnd_ = false;
  size_t largestRead_ = 0;
};

// A read that comes up short or reports an error in any piece is a read error, and outranks a
// difference in an earlier piece; no read asks for more than one piece.
TEST(CompareFileContent, ShortReadsAndErrorsInAnyPiece) {
  const size_t size = 2 * kComparePiece + 300;
  const std::string entry(size, 'e');
  std::string differsEarly = entry;
  differsEarly[10] = 'x';
  std::string differsLast = entry;
  differsLast[size - 1] = 'x';
  constexpr size_t kNever = SIZE_MAX;
  struct Case {
    const char* label;
    const std::string& onDisk;
    size_t readable;
    size_t errorAt;
    ContentCompare expected;
  } cases[] = {
      {"same", entry, size, kNever, ContentCompare::Same},
      {"differs at the last byte", differsLast, size, kNever, ContentCompare::Differs},
      {"one byte short", entry, size - 1, kNever, ContentCompare::ReadError},
      {"short in the first piece", entry, 100, kNever, ContentCompare::ReadError},
      {"ends at a piece boundary", entry, kComparePiece, kNever, ContentCompare::ReadError},
      {"differs early, short late", differsEarly, size - 1, kNever, ContentCompare::ReadError},
      {"error with the last piece", entry, size, size, ContentCompare::ReadError},
      {"differs early, error late", differsEarly, size, 2 * kComparePiece,
       ContentCompare::ReadError},
  };
  for (const Case& c : cases) {
    ShortFile file(c.onDisk, c.readable, c.errorAt);
    EXPECT_EQ(CompareFileContent(file, reinterpret_cast<const uint8_t*>(entry.data()),
                                 static_cast<uint32_t>(size)),
              c.expected)
        << c.label;
    EXPECT_LE(file.LargestRead(), kComparePiece) << c.label;
  }
}

}  // namespace
}  // namespace tess

// Comparing one file with its entry: each mismatch kind, and the order the checks come in.
#include <gtest/gtest.h>

#include <string>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "engine/InstallerState.h"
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

}  // namespace
}  // namespace tess

// A file's content replaced in one step: a save that fails at any point leaves the old file byte
// for byte and no temporary file; one that succeeds leaves the new content with the old file's
// attributes. The old files are written and read back with the host's own functions.
#include "platform/FileReplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GuardedTree.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

// The entries of a host folder, by name.
std::vector<std::string> Entries(const std::string& hostFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every case twice: in a folder of no guarded tree, and in the guarded tree (the product's
// folder), where the replacement goes through the tree's checked folder handles.
class FileReplacementTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      GuardTree(folder_.Path().c_str());
    }
  }
  void TearDown() override {
    ClearWriteFaults();
    ReleaseGuardedTree();
  }

  Replacement Replace(const std::string& relative, const std::string& bytes, ContentMode mode,
                      const ReplacementTimes* times = nullptr) {
    return ReplaceFileContents((folder_ / relative).c_str(), bytes.data(), bytes.size(), mode,
                               times);
  }
  std::string Host(const std::string& relative) const { return folder_.HostFile(relative); }

  TestFolder folder_;
};

// The two files the program saves this way, as they are on disk before the save, and what each
// save writes.
struct SavedFile {
  const char* name;
  ContentMode mode;
  std::string before;
  std::string written;
  std::string after;  // on disk after a save that succeeds
};

const SavedFile kSavedFiles[] = {
    {"clinic.cnf", ContentMode::Text, "Clinica del Norte\r\n", "Clinica Nueva\n",
     "Clinica Nueva\r\n"},
    {"stygrab1.cnf", ContentMode::Binary, std::string("scanner=composite\r\n\0\x1a\xff", 22),
     std::string(3000, 's') + "\n", std::string(3000, 's') + "\n"},
};

enum class Fault { FirstByte, MidWay, Flush };

// The save fails before the first byte, in the middle of the content, and once every byte was
// taken but pushing them to the disk fails.
TEST_P(FileReplacementTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  for (const SavedFile& file : kSavedFiles) {
    for (Fault fault : {Fault::FirstByte, Fault::MidWay, Fault::Flush}) {
      for (bool existed : {true, false}) {
        SCOPED_TRACE(std::string(file.name) + " fault " + std::to_string(static_cast<int>(fault)) +
                     (existed ? " over a file" : " with no file"));
        if (existed) {
          testing::WriteHostFile(Host(file.name), file.before);
        }
        switch (fault) {
          case Fault::FirstByte:
            FailWritesAfter(0);
            break;
          case Fault::MidWay:
            FailWritesAfter(file.written.size() / 2);
            break;
          case Fault::Flush:
            FailDiskFlushes();
            break;
        }
        EXPECT_EQ(Replace(file.name, file.written, file.mode), Replacement::Failed);
        ClearWriteFaults();
        if (existed) {
          EXPECT_EQ(testing::ReadHostFile(Host(file.name)), file.before);
          EXPECT_EQ(Entries(folder_.HostPath()), std::vector<std::string>{file.name});
          std::filesystem::remove(Host(file.name));
        }
        EXPECT_TRUE(Entries(folder_.HostPath()).empty());
      }
    }
  }
}

TEST_P(FileReplacementTest, ASaveThatSucceedsLeavesTheNewContentAlone) {
  for (const SavedFile& file : kSavedFiles) {
    for (bool existed : {true, false}) {
      SCOPED_TRACE(std::string(file.name) + (existed ? " over a file" : " with no file"));
      if (existed) {
        testing::WriteHostFile(Host(file.name), file.before);
      }
      // A disk that holds exactly the new content is enough.
      FailWritesAfter(file.after.size());
      EXPECT_EQ(Replace(file.name, file.written, file.mode), Replacement::Done);
      ClearWriteFaults();
      EXPECT_EQ(testing::ReadHostFile(Host(file.name)), file.after);
      EXPECT_EQ(Entries(folder_.HostPath()), std::vector<std::string>{file.name});
      std::filesystem::remove(Host(file.name));
    }
  }
}

TEST_P(FileReplacementTest, AnEmptyContentLeavesAnEmptyFile) {
  testing::WriteHostFile(Host("clinic.cnf"), "old\r\n");
  EXPECT_EQ(Replace("clinic.cnf", "", ContentMode::Text), Replacement::Done);
  EXPECT_EQ(testing::ReadHostFile(Host("clinic.cnf")), "");
}

TEST_P(FileReplacementTest, AReadOnlyFileIsRefusedAndKept) {
  testing::WriteHostFile(Host("stygrab1.cnf"), "old preset");
  testing::MakeHostFileReadOnly(Host("stygrab1.cnf"));
  EXPECT_EQ(Replace("stygrab1.cnf", "new preset", ContentMode::Binary), Replacement::ReadOnly);
  EXPECT_EQ(testing::ReadHostFile(Host("stygrab1.cnf")), "old preset");
  FileStatus status;
  ASSERT_TRUE(QueryStatus((folder_ / "stygrab1.cnf").c_str(), status));
  EXPECT_EQ(status.mode & kModeWrite, 0) << "still read-only";
  EXPECT_EQ(Entries(folder_.HostPath()), std::vector<std::string>{"stygrab1.cnf"});
}

TEST_P(FileReplacementTest, TheTimesAskedForAreTheNewFilesTimes) {
  testing::WriteHostFile(Host("stygrab1.cnf"), "old");
  const ReplacementTimes times{1700000000, 1000000000};
  ASSERT_EQ(Replace("stygrab1.cnf", "new", ContentMode::Binary, &times), Replacement::Done);
  FileStatus status;
  ASSERT_TRUE(QueryStatus((folder_ / "stygrab1.cnf").c_str(), status));
  EXPECT_EQ(status.modificationTime, 1000000000);
  EXPECT_EQ(status.accessTime, 1700000000);
}

// Found in another case, the file keeps its name; no second file appears beside it.
TEST_P(FileReplacementTest, TheFileIsReplacedUnderTheNameItHas) {
  testing::WriteHostFile(Host("CLINIC.CNF"), "old\r\n");
  ASSERT_EQ(Replace("clinic.cnf", "new\n", ContentMode::Text), Replacement::Done);
  EXPECT_EQ(Entries(folder_.HostPath()), std::vector<std::string>{"CLINIC.CNF"});
  EXPECT_EQ(testing::ReadHostFile(Host("CLINIC.CNF")), "new\r\n");
}

// Windows refuses to replace a file that is held open without delete sharing, as the C runtime
// holds every file it opens; the simulated host keeps the rule for this process's own files.
TEST_P(FileReplacementTest, AFileHeldOpenIsNotReplaced) {
  testing::WriteHostFile(Host("clinic.cnf"), "held\r\n");
  auto held = File::Open((folder_ / "clinic.cnf").c_str(), OpenMode::ReadBinary);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(Replace("clinic.cnf", "new\n", ContentMode::Text), Replacement::Failed);
  held->Close();
  EXPECT_EQ(testing::ReadHostFile(Host("clinic.cnf")), "held\r\n");
  EXPECT_EQ(Entries(folder_.HostPath()), std::vector<std::string>{"clinic.cnf"});
}

TEST_P(FileReplacementTest, AFolderOrAMissingFolderIsNoFileToReplace) {
  ASSERT_TRUE(MakeDirectory((folder_ / "clinic.cnf").c_str()));
  EXPECT_EQ(Replace("clinic.cnf", "new\n", ContentMode::Text), Replacement::Failed);
  EXPECT_TRUE(std::filesystem::is_directory(Host("clinic.cnf")));
  EXPECT_EQ(Replace("missing\\clinic.cnf", "new\n", ContentMode::Text), Replacement::Failed);
  EXPECT_EQ(Entries(folder_.HostPath()), std::vector<std::string>{"clinic.cnf"});
}

// A folder on the way that is a link (a junction on Windows) is never written through.
TEST_P(FileReplacementTest, AFolderThatIsALinkIsRefused) {
  std::filesystem::create_directory(Host("outside"));
  testing::WriteHostFile(Host("outside\\clinic.cnf"), "outside\r\n");
  if (!testing::MakeHostLink(Host("outside"), Host("vad"), true)) {
    GTEST_SKIP() << "this host makes no folder links";
  }
  EXPECT_EQ(Replace("vad\\clinic.cnf", "new\n", ContentMode::Text), Replacement::Failed);
  EXPECT_EQ(testing::ReadHostFile(Host("outside\\clinic.cnf")), "outside\r\n");
  EXPECT_EQ(Entries(Host("outside")), std::vector<std::string>{"clinic.cnf"});
}

INSTANTIATE_TEST_SUITE_P(GuardedOrNot, FileReplacementTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InTheGuardedTree" : "OutsideIt";
                         });

}  // namespace
}  // namespace tess::platform

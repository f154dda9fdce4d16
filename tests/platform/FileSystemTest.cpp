// File status, directories, permissions, times and pcdir_CreateAll's contract.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "TestFolder.h"
#include "platform/File.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

// Gives each test an empty folder of its own. Paths for the functions under test come from P,
// while Touch goes through HostFile and the test helpers, so files are set up without relying on
// the code being tested.
class FileSystemTest : public ::testing::Test {
 protected:
  std::string P(const std::string& relative) const { return folder_ / relative; }
  void Touch(const std::string& relative, const std::string& bytes = "x") {
    testing::WriteHostFile(folder_.HostFile(relative), bytes);
  }
  // True for folders as well as files, since it only asks whether a status can be had.
  bool Exists(const std::string& relative) const {
    FileStatus status;
    return QueryStatus(P(relative).c_str(), status);
  }

  TestFolder folder_;
};

TEST_F(FileSystemTest, StatusOfFilesAndDirectories) {
  Touch("f", "12345");
  ASSERT_TRUE(MakeDirectory(P("d").c_str()));
  FileStatus status;
  ASSERT_TRUE(QueryStatus(P("f").c_str(), status));
  // The mode carries permission bits beside the type, so it has to be masked before it is
  // compared.
  EXPECT_EQ(status.mode & kModeTypeMask, kModeRegular);
  EXPECT_EQ(status.size, 5u);
  EXPECT_NE(status.mode & kModeWrite, 0);
  EXPECT_NE(status.mode & kModeRead, 0);
  ASSERT_TRUE(QueryStatus(P("d").c_str(), status));
  EXPECT_EQ(status.mode & kModeTypeMask, kModeDirectory);
  EXPECT_TRUE(IsDirectory(P("d").c_str()));
  EXPECT_TRUE(IsDirectory((P("d") + "\\").c_str()));  // callers pass folders both ways
  EXPECT_FALSE(IsDirectory(P("f").c_str()));
  EXPECT_FALSE(QueryStatus(P("missing").c_str(), status));
  EXPECT_FALSE(IsDirectory(P("missing").c_str()));
}

TEST_F(FileSystemTest, PermissionTogglesTheReadOnlyAttribute) {
  Touch("f");
  FileStatus status;
  ASSERT_TRUE(SetPermission(P("f").c_str(), kModeRead));
  ASSERT_TRUE(QueryStatus(P("f").c_str(), status));
  // 0x92 is 0x80 + 0x10 + 0x02, the write bits of owner, group and others; testing kModeWrite
  // alone could miss one left set.
  EXPECT_EQ(status.mode & 0x0092, 0) << "no write bit for anyone";
  // Setting the write permission clears the read-only state again, so the change can be undone.
  ASSERT_TRUE(SetPermission(P("f").c_str(), kModeWrite));
  ASSERT_TRUE(QueryStatus(P("f").c_str(), status));
  EXPECT_NE(status.mode & kModeWrite, 0);
  EXPECT_FALSE(SetPermission(P("missing").c_str(), kModeWrite));
}

TEST_F(FileSystemTest, MakeDirectoryCreatesOneLevel) {
  Touch("plain");
  EXPECT_TRUE(MakeDirectory(P("one").c_str()));
  EXPECT_FALSE(MakeDirectory(P("one").c_str())) << "exists already";
  EXPECT_FALSE(MakeDirectory(P("two\\levels").c_str())) << "parent missing";
  // The failed call must not leave the first level behind; making several levels is the work of
  // CreateAllDirectories.
  EXPECT_FALSE(Exists("two"));
  EXPECT_FALSE(MakeDirectory(P("plain").c_str())) << "a file in the way";
  EXPECT_FALSE(IsDirectory(P("plain").c_str()));
}

TEST_F(FileSystemTest, RemoveDirectoryNeedsAnEmptyWritableFolder) {
  ASSERT_TRUE(MakeDirectory(P("full").c_str()));
  Touch("full\\f");
  // Removal isn't recursive: the folder and the file in it both survive the refusal.
  EXPECT_FALSE(RemoveDirectory(P("full").c_str()));
  EXPECT_TRUE(Exists("full\\f"));
  EXPECT_FALSE(RemoveDirectory(P("full\\f").c_str())) << "a file is no directory";
  EXPECT_TRUE(Exists("full\\f"));
  // The file has to go first, after which the same call on the folder succeeds.
  ASSERT_TRUE(RemoveFile(P("full\\f").c_str()));
  EXPECT_TRUE(RemoveDirectory(P("full").c_str()));
  EXPECT_FALSE(Exists("full"));
  EXPECT_FALSE(RemoveDirectory(P("full").c_str()));
}

TEST_F(FileSystemTest, ReadOnlyDirectoryIsNotRemovedUntilWritable) {
  if (testing::UnderWine()) {
    GTEST_SKIP() << "Wine removes a read-only folder; Windows and the simulated host refuse";
  }
  ASSERT_TRUE(MakeDirectory(P("ro").c_str()));
  ASSERT_TRUE(SetPermission(P("ro").c_str(), kModeRead));
  EXPECT_FALSE(RemoveDirectory(P("ro").c_str()));
  EXPECT_TRUE(IsDirectory(P("ro").c_str()));
  // The refusal comes from the attribute alone: once it is cleared, the same empty folder can be
  // removed.
  ASSERT_TRUE(SetPermission(P("ro").c_str(), kModeWrite));
  EXPECT_TRUE(RemoveDirectory(P("ro").c_str()));
}

TEST_F(FileSystemTest, RemoveFileRefusesReadOnlyFilesAndFolders) {
  Touch("ro", "kept");
  ASSERT_TRUE(SetPermission(P("ro").c_str(), kModeRead));
  EXPECT_FALSE(RemoveFile(P("ro").c_str()));
  // The content is read back through the host path, which shows that the refused call neither
  // deleted nor emptied the file.
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("ro")), "kept");
  ASSERT_TRUE(SetPermission(P("ro").c_str(), kModeWrite));
  EXPECT_TRUE(RemoveFile(P("ro").c_str()));
  EXPECT_FALSE(Exists("ro"));
  EXPECT_FALSE(RemoveFile(P("ro").c_str()));
  ASSERT_TRUE(MakeDirectory(P("d").c_str()));
  EXPECT_FALSE(RemoveFile(P("d").c_str()));
  EXPECT_TRUE(IsDirectory(P("d").c_str()));
}

// Windows keeps an open file: it cannot be deleted until it is closed.
TEST_F(FileSystemTest, AnOpenFileIsNotRemoved) {
  for (OpenMode mode : {OpenMode::ReadBinary, OpenMode::WriteBinary, OpenMode::ReadText}) {
    // Each round ends with the file removed, so it is made again for the next mode; the read modes
    // need it to exist.
    Touch("open");
    auto file = File::Open(P("open").c_str(), mode);
    ASSERT_NE(file, nullptr);
    // The second stream uses another spelling of the name, so the open-file check must recognise
    // both as the same file. It also shows that a file open for writing can still be opened for
    // reading.
    auto second = File::Open(P("OPEN").c_str(), OpenMode::ReadBinary);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(RemoveFile(P("open").c_str())) << static_cast<int>(mode);
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(RemoveFile(P("open").c_str())) << "the second stream still holds it";
    // Destroying the File releases its hold just as Close does, and only then is the last stream
    // gone.
    second.reset();
    EXPECT_TRUE(RemoveFile(P("open").c_str())) << static_cast<int>(mode);
  }
}

// A file the open makes is held as well, from the open on, and still while it is written.
TEST_F(FileSystemTest, AFileMadeByItsOpenIsNotRemovedWhileOpen) {
  for (OpenMode mode : {OpenMode::WriteBinary, OpenMode::WriteBinaryNew, OpenMode::WriteText}) {
    auto file = File::Open(P("made").c_str(), mode);
    ASSERT_NE(file, nullptr) << static_cast<int>(mode);
    EXPECT_FALSE(RemoveFile(P("made").c_str())) << static_cast<int>(mode);
    EXPECT_EQ(file->Write("bytes", 5), 5u);
    EXPECT_FALSE(RemoveFile(P("MADE").c_str())) << static_cast<int>(mode);
    EXPECT_TRUE(file->Close());
    EXPECT_TRUE(RemoveFile(P("made").c_str())) << static_cast<int>(mode);
    EXPECT_FALSE(Exists("made"));
  }
}

TEST_F(FileSystemTest, FileTimesAreSetAndReadBack) {
  Touch("f");
  // The access time differs from every modification time tried, so swapping the two would show.
  const int64_t access = 1700000000;  // well inside 32 bits either side
  const int64_t cases[] = {315532800, 1262304000, 2000000000};
  for (int64_t modified : cases) {
    ASSERT_TRUE(SetFileTimes(P("f").c_str(), access, modified));
    FileStatus status;
    ASSERT_TRUE(QueryStatus(P("f").c_str(), status));
    EXPECT_EQ(status.modificationTime, modified);
    EXPECT_EQ(status.accessTime, access);
  }
  EXPECT_FALSE(SetFileTimes(P("missing").c_str(), access, access));
}

// The Windows runtime sets times through the file opened for writing.
TEST_F(FileSystemTest, FileTimesNeedAWritableFile) {
  Touch("ro");
  // A known time is set while the file is still writable; the refused call below must leave it at
  // 1000000000.
  ASSERT_TRUE(SetFileTimes(P("ro").c_str(), 1000000000, 1000000000));
  ASSERT_TRUE(SetPermission(P("ro").c_str(), kModeRead));
  EXPECT_FALSE(SetFileTimes(P("ro").c_str(), 1262304000, 1262304000));
  FileStatus status;
  ASSERT_TRUE(QueryStatus(P("ro").c_str(), status));
  EXPECT_EQ(status.modificationTime, 1000000000);
  ASSERT_TRUE(MakeDirectory(P("d").c_str()));
  EXPECT_FALSE(SetFileTimes(P("d").c_str(), 1262304000, 1262304000));
}

TEST_F(FileSystemTest, CurrentTimeIsTheClock) {
  int64_t before = static_cast<int64_t>(std::time(nullptr));
  int64_t now = CurrentTime();
  // The clock is read first by the test, so now can't be smaller; the five seconds allow for a
  // slow run and for the second turning between the two reads.
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 5);
}

TEST_F(FileSystemTest, CreateAllDirectoriesMakesEveryMissingLevel) {
  struct Case {
    const char* file;           // relative to the test folder
    const char* lastDirectory;  // what must exist afterwards
  };
  const Case cases[] = {
      {"doc\\manual\\a.pdf", "doc\\manual"},
      {"doc\\manual\\more\\b.pdf", "doc\\manual\\more"},  // first levels exist already
      {"mixed/slash\\sep/c.txt", "mixed\\slash\\sep"},
      {"runs\\\\of\\\\\\sep\\d", "runs\\of\\sep"},
      {"trailing\\folder\\", "trailing\\folder"},
  };
  // The cases run in order in one folder, so the second finds doc\manual already there and adds
  // only "more". What follows the last separator is taken as a file name and not created:
  // "trailing\folder\" ends in an empty name, so both its levels are made. Runs of separators
  // count as one, and either slash will do.
  for (const Case& c : cases) {
    EXPECT_TRUE(CreateAllDirectories(P(c.file).c_str())) << c.file;
    EXPECT_TRUE(IsDirectory(P(c.lastDirectory).c_str())) << c.file;
  }
  EXPECT_FALSE(Exists("doc\\manual\\a.pdf")) << "the file itself is not made";
  EXPECT_FALSE(Exists("trailing\\folder\\x"));
}

TEST_F(FileSystemTest, CreateAllDirectoriesStopsAtAPlainFile) {
  Touch("blocker");
  EXPECT_FALSE(CreateAllDirectories(P("blocker\\below\\f").c_str()));
  // The file in the way is left as a file, not replaced by a folder.
  EXPECT_FALSE(IsDirectory(P("blocker").c_str()));
  Touch("d1");
  ASSERT_TRUE(MakeDirectory(P("d2").c_str()));
  Touch("d2\\leaf");
  // Here the parent exists and only the deepest level is blocked, so finding something of that
  // name isn't enough: it has to be a folder.
  EXPECT_FALSE(CreateAllDirectories(P("d2\\leaf\\f").c_str())) << "the last level is a file";
}

TEST_F(FileSystemTest, CreateAllDirectoriesAcceptsABareName) {
  // A bare name has no folder part, so there is nothing to make and the call succeeds.
  EXPECT_TRUE(CreateAllDirectories("just-a-name.txt"));
  EXPECT_TRUE(CreateAllDirectories("c:\\at-the-root.txt")) << "the root exists";
  EXPECT_FALSE(CreateAllDirectories(nullptr));
}

// Names are created with the case given and found again in any case, as Windows does.
TEST_F(FileSystemTest, NamesKeepTheirCaseAndMatchInAnyCase) {
  ASSERT_TRUE(MakeDirectory(P("MixedCase").c_str()));
  EXPECT_TRUE(IsDirectory(P("mixedcase").c_str()));
  EXPECT_TRUE(IsDirectory(P("MIXEDCASE").c_str()));
  EXPECT_FALSE(MakeDirectory(P("MIXEDcase").c_str())) << "the same folder";
  // The folder is reached through a different spelling, while the new file keeps the case given
  // here, File.TXT.
  auto file = File::Open(P("mixedCASE\\File.TXT").c_str(), OpenMode::WriteBinary);
  ASSERT_NE(file, nullptr);
  file->Write("one", 3);
  ASSERT_TRUE(file->Close());
  // This must open the existing file and not make a second one beside it, which a host with
  // case-sensitive names would otherwise do. Reading "two" back under the first spelling proves
  // it.
  file = File::Open(P("MIXEDCASE\\FILE.txt").c_str(), OpenMode::WriteBinary);
  ASSERT_NE(file, nullptr);
  file->Write("two", 3);
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("MixedCase\\File.TXT")), "two");
}

}  // namespace
}  // namespace tess::platform

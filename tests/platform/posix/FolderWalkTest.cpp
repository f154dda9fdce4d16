// The walk that writes files through folders held open: what it must keep from the name-by-name
// lookup. Another process is played by the host's own file functions (rename, symlink, mkdir)
// between two of the program's calls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GuardedTree.h"
#include "platform/posix/FolderWalk.h"

namespace tess::platform {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

constexpr int64_t kTime = 1262304000;  // 2010-01-01

// CreateAllDirectories, the file written, its times set: what the copy does for each entry.
bool WriteEntry(const std::string& path, const std::string& bytes) {
  if (!CreateAllDirectories(path.c_str())) {
    return false;
  }
  std::unique_ptr<File> file = File::Open(path.c_str(), OpenMode::WriteBinary);
  if (!file || file->Write(bytes.data(), bytes.size()) != bytes.size() || !file->Close()) {
    return false;
  }
  return SetFileTimes(path.c_str(), kTime, kTime);
}

std::set<std::string> Names(const std::string& hostFolder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(hostFolder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

int64_t ModificationTime(const std::string& hostPath) {
  struct stat status;
  return lstat(hostPath.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : -1;
}

// A change another process makes right after one of ours lands in a later tick of the folder's
// clock, as it would between two files of an install; kept folder names are trusted by that
// clock (FolderNames.h).
void LetTheClockMove() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

class FolderWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(folder_.HostFile("outside").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(folder_.HostFile("p").c_str(), 0777), 0);
    testing::WriteHostFile(folder_.HostFile("outside\\keep.txt"), "outside");
    // The program's product folder, where no level may be a link.
    GuardTree((folder_ / "p").c_str());
  }
  void TearDown() override { ReleaseGuardedTree(); }

  void ExpectOutsideUntouched() {
    EXPECT_EQ(Names(folder_.HostFile("outside")), std::set<std::string>{"keep.txt"});
    EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("outside\\keep.txt")), "outside");
  }

  TestFolder folder_;
};

// Both walks (the one call for every level, and level by level where the kernel has no such
// call) answer only for a folder whose every level is a real directory named as written.
TEST_F(FolderWalkTest, BothWalksOpenOnlyAFolderReachedWithoutLinksAndAsWritten) {
  ASSERT_EQ(mkdir(folder_.HostFile("p\\a").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(folder_.HostFile("p\\a\\b").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(folder_.HostFile("p\\a\\b\\c").c_str(), 0777), 0);
  ASSERT_EQ(symlink(folder_.HostFile("p\\a").c_str(), folder_.HostFile("p\\ln").c_str()), 0);
  ASSERT_EQ(
      symlink(folder_.HostFile("p\\a\\b\\c").c_str(), folder_.HostFile("p\\a\\b\\last").c_str()),
      0);
  testing::WriteHostFile(folder_.HostFile("p\\a\\file"), "x");
  struct Case {
    const char* path;
    bool opened;
  };
  const Case cases[] = {
      {"p\\a\\b\\c", true},      {"p\\a\\\\b/c\\", true},  // runs of either separator
      {"p\\ln\\b\\c", false},                              // a link at a middle level
      {"p\\a\\b\\last", false},                            // a link at the last level
      {"p\\A\\b\\c", false},                               // another case: the lookup answers
      {"p\\a\\missing", false},  {"p\\a\\file", false},   {"p\\a\\file\\c", false},
      {"p\\a\\..\\a\\b", false},  // ".." and "." are the lookup's to resolve
      {"p\\.\\a", false},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ / c.path;
    posix::DrivePath drivePath;
    if (!posix::SplitDrivePath(path, drivePath)) {
      EXPECT_FALSE(c.opened) << c.path;
      continue;
    }
    posix::FolderHandle whole;
    posix::FolderHandle byLevels;
    const size_t levels = drivePath.names.size();
    EXPECT_EQ(posix::OpenExactFolder(drivePath, levels, whole), c.opened) << c.path;
    EXPECT_EQ(posix::OpenExactFolderByLevels(drivePath, levels, byLevels), c.opened) << c.path;
    if (c.opened) {
      EXPECT_EQ(whole.hostPath(), folder_.HostFile("p\\a\\b\\c")) << c.path;
      EXPECT_EQ(byLevels.hostPath(), whole.hostPath()) << c.path;
      struct stat a;
      struct stat b;
      ASSERT_EQ(fstat(whole.fd(), &a), 0);
      ASSERT_EQ(fstat(byLevels.fd(), &b), 0);
      EXPECT_EQ(a.st_ino, b.st_ino) << c.path;
    }
  }
}

// The walk that also looks names up in another case opens what the lookup resolves, and still
// nothing reached through a link, in any case.
TEST_F(FolderWalkTest, TheLookedUpWalkFindsOtherCasesButNoLinks) {
  ASSERT_EQ(mkdir(folder_.HostFile("p\\Docs").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(folder_.HostFile("p\\Docs\\sub").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(folder_.HostFile("p\\docs").c_str(), 0777), 0);  // the name as written wins
  ASSERT_EQ(symlink(folder_.HostFile("p\\Docs").c_str(), folder_.HostFile("p\\Ln").c_str()), 0);
  testing::WriteHostFile(folder_.HostFile("p\\File"), "x");
  struct Case {
    const char* path;
    const char* opened;  // host folder, relative; null when the lookup is left to answer
  };
  const Case cases[] = {
      {"p\\DOCS\\SUB", "p\\Docs\\sub"}, {"p\\Docs\\Sub", "p\\Docs\\sub"},
      {"p\\docs", "p\\docs"},           {"p\\docs\\sub", nullptr},  // docs has none
      {"p\\ln\\sub", nullptr},          {"p\\LN", nullptr},
      {"p\\file\\x", nullptr},          {"p\\missing", nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ / c.path;  // the split's names view into it
    posix::DrivePath drivePath;
    ASSERT_TRUE(posix::SplitDrivePath(path, drivePath)) << c.path;
    posix::FolderHandle folder;
    const bool opened = posix::OpenFolderAsLookedUp(drivePath, drivePath.names.size(), folder);
    EXPECT_EQ(opened, c.opened != nullptr) << c.path;
    if (opened && c.opened != nullptr) {
      EXPECT_EQ(folder.hostPath(), folder_.HostFile(c.opened)) << c.path;
      struct stat held;
      struct stat there;
      ASSERT_EQ(fstat(folder.fd(), &held), 0);
      ASSERT_EQ(lstat(folder_.HostFile(c.opened).c_str(), &there), 0);
      EXPECT_EQ(held.st_ino, there.st_ino) << c.path;
    }
  }
}

// A level swapped for a link after files were written below it: the next file is refused, and
// nothing appears where the link points, whether it points at the same folder moved aside or at
// another one.
TEST_F(FolderWalkTest, ALinkSwappedInAtAMiddleLevelIsRefused) {
  ASSERT_TRUE(WriteEntry(folder_ / "p\\a\\b\\c\\one.txt", "one"));
  struct Case {
    const char* what;
    const char* target;
  };
  const Case cases[] = {{"the same folder, moved aside", "p\\a-moved"},
                        {"another folder", "outside"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::set<std::string> before = Names(folder_.HostFile("p\\a\\b\\c"));
    ASSERT_EQ(rename(folder_.HostFile("p\\a").c_str(), folder_.HostFile("p\\a-moved").c_str()), 0);
    ASSERT_EQ(symlink(folder_.HostFile(c.target).c_str(), folder_.HostFile("p\\a").c_str()), 0);

    EXPECT_FALSE(CreateAllDirectories((folder_ / "p\\a\\b\\c\\two.txt").c_str()));
    EXPECT_FALSE(CreateAllDirectories((folder_ / "p\\a\\b\\new\\three.txt").c_str()));
    EXPECT_FALSE(CreateAllDirectories((folder_ / "p\\a\\new\\four.txt").c_str()));
    EXPECT_FALSE(WriteEntry(folder_ / "p\\A\\b\\c\\five.txt", "5")) << "in another case too";
    EXPECT_EQ(Names(folder_.HostFile("p\\a-moved\\b")), std::set<std::string>{"c"});
    EXPECT_EQ(Names(folder_.HostFile("p\\a-moved\\b\\c")), before);
    ExpectOutsideUntouched();

    ASSERT_EQ(unlink(folder_.HostFile("p\\a").c_str()), 0);
    ASSERT_EQ(rename(folder_.HostFile("p\\a-moved").c_str(), folder_.HostFile("p\\a").c_str()), 0);
    EXPECT_TRUE(WriteEntry(folder_ / "p\\a\\b\\c\\two.txt", c.what)) << "the link gone";
  }
}

// Names in another case find the folders and files that are there, through folders the walk
// holds open too: nothing is made twice in two cases.
TEST_F(FolderWalkTest, CaseVariantsResolveToWhatIsThere) {
  ASSERT_EQ(mkdir(folder_.HostFile("p\\Docs").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(folder_.HostFile("p\\Docs\\Sub").c_str(), 0777), 0);
  testing::WriteHostFile(folder_.HostFile("p\\Docs\\Sub\\READ.ME"), "old");

  EXPECT_TRUE(WriteEntry(folder_ / "p\\docs\\SUB\\new.txt", "new"));
  EXPECT_TRUE(WriteEntry(folder_ / "p\\DOCS\\sub\\read.me", "replaced"));
  EXPECT_TRUE(WriteEntry(folder_ / "p\\Docs\\Sub\\Read.Me", "again"));  // the quick way
  EXPECT_TRUE(WriteEntry(folder_ / "p\\docs\\sub\\deeper\\x.txt", "x"));

  EXPECT_EQ(Names(folder_.HostFile("p")), std::set<std::string>{"Docs"});
  EXPECT_EQ(Names(folder_.HostFile("p\\Docs\\Sub")),
            (std::set<std::string>{"READ.ME", "deeper", "new.txt"}));
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("p\\Docs\\Sub\\READ.ME")), "again");
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("p\\Docs\\Sub\\new.txt")), "new");
  EXPECT_EQ(ModificationTime(folder_.HostFile("p\\Docs\\Sub\\READ.ME")), kTime);
  EXPECT_EQ(ModificationTime(folder_.HostFile("p\\Docs\\Sub\\deeper\\x.txt")), kTime);
}

// What another process makes between two of the program's files is used as it is: a folder in
// another case or in the same, and a file in another case in a folder the program has just
// written to (whose names it keeps).
TEST_F(FolderWalkTest, WhatAnotherProcessMadeBetweenTwoFilesIsUsed) {
  ASSERT_TRUE(WriteEntry(folder_ / "p\\one\\f1.txt", "1"));
  LetTheClockMove();
  ASSERT_EQ(mkdir(folder_.HostFile("p\\Two").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(folder_.HostFile("p\\three").c_str(), 0777), 0);
  testing::WriteHostFile(folder_.HostFile("p\\one\\F2.TXT"), "theirs");

  EXPECT_TRUE(WriteEntry(folder_ / "p\\two\\f2.txt", "2"));
  EXPECT_TRUE(WriteEntry(folder_ / "p\\three\\f3.txt", "3"));
  EXPECT_TRUE(WriteEntry(folder_ / "p\\one\\f2.txt", "ours"));

  EXPECT_EQ(Names(folder_.HostFile("p")), (std::set<std::string>{"Two", "one", "three"}));
  EXPECT_EQ(Names(folder_.HostFile("p\\Two")), std::set<std::string>{"f2.txt"});
  EXPECT_EQ(Names(folder_.HostFile("p\\three")), std::set<std::string>{"f3.txt"});
  EXPECT_EQ(Names(folder_.HostFile("p\\one")), (std::set<std::string>{"F2.TXT", "f1.txt"}));
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("p\\one\\F2.TXT")), "ours");
}

// Forty levels: made, written, written again, and refused below a link planted half-way.
TEST_F(FolderWalkTest, ADeepPathIsMadeWrittenAndGuarded) {
  std::string relative = "p";
  for (int level = 0; level < 40; ++level) {
    relative += "\\l" + std::to_string(level);
  }
  const std::string file = folder_ / (relative + "\\page.htm");
  ASSERT_TRUE(WriteEntry(file, "first"));
  ASSERT_TRUE(WriteEntry(file, "second"));
  const std::string hostFile = folder_.HostFile(relative + "\\page.htm");
  EXPECT_EQ(testing::ReadHostFile(hostFile), "second");
  EXPECT_EQ(ModificationTime(hostFile), kTime);

  std::string half = "p";
  for (int level = 0; level < 20; ++level) {
    half += "\\l" + std::to_string(level);
  }
  ASSERT_EQ(rename(folder_.HostFile(half).c_str(), folder_.HostFile("p\\aside").c_str()), 0);
  ASSERT_EQ(symlink(folder_.HostFile("p\\aside").c_str(), folder_.HostFile(half).c_str()), 0);
  EXPECT_FALSE(CreateAllDirectories(file.c_str()));
  EXPECT_FALSE(CreateAllDirectories((folder_ / (relative + "\\below\\new.htm")).c_str()));
}

}  // namespace
}  // namespace tess::platform

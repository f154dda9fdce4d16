// The guarded tree on a disk another user can write: a level of the tree (the root itself, or a
// folder below it) renamed aside and replaced by a link after the program looked at it. Another
// user is played by the host's own file functions between two of the program's calls, and by a
// thread that exchanges a folder and a link as fast as it can while the program works. Whatever
// the program is doing, nothing at the link's target may change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GuardedTree.h"
#include "platform/HeldFolder.h"

namespace tess::platform {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

// Every entry below a host folder with what another user would notice changing: its type, bytes,
// permission bits and modification time.
std::map<std::string, std::string> Snapshot(const std::string& hostFolder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(hostFolder)) {
    struct stat status {};
    if (lstat(entry.path().c_str(), &status) != 0) {
      entries[entry.path().string()] = "gone while listed";
      continue;
    }
    std::string facts = std::to_string(status.st_mode) + " " + std::to_string(status.st_mtime);
    if (S_ISREG(status.st_mode)) {
      facts += " " + testing::ReadHostFile(entry.path().string());
    }
    entries[fs::relative(entry.path(), hostFolder).string()] = facts;
  }
  return entries;
}

// The same small tree in the product root and at the link's target: a write, deletion or change
// through the link would find the file it meant.
void MakeTree(const std::string& hostFolder) {
  for (const char* folder : {"", "/sty", "/sty/deep", "/sty/empty"}) {
    fs::create_directories(hostFolder + folder);
  }
  testing::WriteHostFile(hostFolder + "/a.txt", "a");
  testing::WriteHostFile(hostFolder + "/sty/a.txt", "sty a");
  testing::WriteHostFile(hostFolder + "/sty/deep/b.txt", "deep b");
}

// A product root "vad" guarded in a fresh test folder, with a link's target "outside" beside it.
class GuardedTreeCase {
 public:
  GuardedTreeCase() {
    MakeTree(Host("vad"));
    MakeTree(Host("outside"));
    GuardTree((folder_ / "vad").c_str());
    before_ = Snapshot(Host("outside"));
  }
  ~GuardedTreeCase() { ReleaseGuardedTree(); }

  std::string Windows(const std::string& relative) const { return folder_ / relative; }
  std::string Host(const std::string& relative) const { return folder_.HostFile(relative); }

  // `level` ("vad" or "vad\sty") renamed aside and a link to the same level at the target put
  // in its place.
  void SwapForLink(const std::string& level) {
    const std::string target = "outside" + level.substr(3);
    ASSERT_EQ(rename(Host(level).c_str(), Host(level + ".aside").c_str()), 0);
    ASSERT_EQ(symlink(Host(target).c_str(), Host(level).c_str()), 0);
  }

  void ExpectOutsideUntouched(const std::string& what) {
    EXPECT_EQ(Snapshot(Host("outside")), before_) << what << " changed the link's target";
  }

 private:
  TestFolder folder_;
  std::map<std::string, std::string> before_;
};

bool WriteFile(const std::string& path, OpenMode mode) {
  std::unique_ptr<File> file = File::Open(path.c_str(), mode);
  return file && file->Write("product", 7) == 7 && file->Close();
}

bool EmptyHeldFolder(const std::string& path) {
  std::unique_ptr<HeldFolder> folder = HeldFolder::Open(path.c_str());
  if (!folder) {
    return false;
  }
  bool ok = true;
  for (const ListingEntry& entry : folder->Entries({})) {
    ok = folder->RemoveFile(entry.name) && ok;
  }
  return ok;
}

struct Operation {
  const char* what;
  // Given the Windows name of the folder "sty" in the product root, as the caller spells it.
  std::function<bool(const std::string& sty)> run;
};

const Operation kOperations[] = {
    {"a new file written",
     [](const std::string& sty) { return WriteFile(sty + "\\new.txt", OpenMode::WriteBinary); }},
    {"a file written over",
     [](const std::string& sty) { return WriteFile(sty + "\\a.txt", OpenMode::WriteBinary); }},
    {"a new file made exclusively",
     [](const std::string& sty) { return WriteFile(sty + "\\new.txt", OpenMode::WriteBinaryNew); }},
    {"a text file written",
     [](const std::string& sty) { return WriteFile(sty + "\\a.txt", OpenMode::WriteText); }},
    {"folders made for a file",
     [](const std::string& sty) {
       return CreateAllDirectories((sty + "\\made\\deeper\\x.txt").c_str());
     }},
    {"a folder made",
     [](const std::string& sty) { return MakeDirectory((sty + "\\made").c_str()); }},
    {"a file removed",
     [](const std::string& sty) { return RemoveFile((sty + "\\a.txt").c_str()); }},
    {"a folder removed",
     [](const std::string& sty) { return RemoveDirectory((sty + "\\empty").c_str()); }},
    {"a file made read-only",
     [](const std::string& sty) { return SetPermission((sty + "\\a.txt").c_str(), 0); }},
    {"a file's times set",
     [](const std::string& sty) { return SetFileTimes((sty + "\\a.txt").c_str(), 1, 1); }},
    {"a held folder emptied",
     [](const std::string& sty) { return EmptyHeldFolder(sty + "\\deep"); }},
};

// Every operation, with the root or a level below it swapped for a link since the program last
// looked, and the names spelt as written or in another case (which the lookup resolves name by
// name): each one fails, and the link's target stays as it was.
TEST(GuardedTree, ALevelSwappedForALinkFailsEveryOperationAndChangesNothingOutside) {
  struct Swap {
    const char* level;
    const char* sty;  // the folder the operations work in, as the caller spells it
  };
  const Swap swaps[] = {
      {"vad", "vad\\sty"},
      {"vad", "VAD\\sty"},
      {"vad\\sty", "vad\\sty"},
      {"vad\\sty", "Vad\\STY"},
  };
  for (const Swap& swap : swaps) {
    for (const Operation& operation : kOperations) {
      // Each case on a tree of its own, so that one case's changes cannot hide another's.
      GuardedTreeCase tree;
      tree.SwapForLink(swap.level);
      const std::string what = std::string(operation.what) + " in " + swap.sty + " with " +
                               swap.level + " swapped for a link";
      EXPECT_FALSE(operation.run(tree.Windows(swap.sty))) << what;
      tree.ExpectOutsideUntouched(what);
    }
  }
}

// The same operations on the tree as it is: they do what they are asked (so that the refusals
// above are the links' doing), also with names in another case.
TEST(GuardedTree, EveryOperationWorksOnTheTreeAsItIs) {
  for (const char* sty : {"vad\\sty", "VAD\\Sty"}) {
    for (const Operation& operation : kOperations) {
      GuardedTreeCase tree;
      EXPECT_TRUE(operation.run(tree.Windows(sty))) << operation.what << " in " << sty;
      tree.ExpectOutsideUntouched(operation.what);
    }
  }
}

// A product file hard-linked by another user to a file of their own: the program's write makes
// the product's name a file of its own, and the other name keeps its bytes and its read-only
// attribute, whether the write is binary or text and the shared file writable or read-only.
TEST(GuardedTree, AHardLinkedNameIsMadeAnewAndTheOtherNameKeepsItsBytes) {
  struct Case {
    OpenMode mode;
    bool readOnly;
  };
  for (const Case& c : {Case{OpenMode::WriteBinary, false}, Case{OpenMode::WriteBinary, true},
                        Case{OpenMode::WriteText, false}, Case{OpenMode::WriteText, true}}) {
    GuardedTreeCase tree;
    const std::string mine = tree.Host("outside/mine.txt");
    testing::WriteHostFile(mine, "the other user's");
    if (c.readOnly) {
      testing::MakeHostFileReadOnly(mine);
    }
    ASSERT_EQ(unlink(tree.Host("vad/sty/a.txt").c_str()), 0);
    ASSERT_EQ(link(mine.c_str(), tree.Host("vad/sty/a.txt").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(mine.c_str(), &before), 0);
    const std::string what = std::string(c.mode == OpenMode::WriteText ? "text" : "binary") +
                             (c.readOnly ? ", read-only" : ", writable");

    EXPECT_TRUE(WriteFile(tree.Windows("vad\\sty\\a.txt"), c.mode)) << what;
    EXPECT_EQ(testing::ReadHostFile(tree.Host("vad/sty/a.txt")), "product") << what;
    EXPECT_EQ(testing::ReadHostFile(mine), "the other user's") << what;
    struct stat after;
    ASSERT_EQ(stat(mine.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << what;
    EXPECT_EQ(after.st_nlink, 1u) << what;
  }
}

// A file written as Install writes one: its folders made, then opened, written and given its
// times through the open file.
bool InstallFile(const std::string& path) {
  std::unique_ptr<File> file;
  return CreateAllDirectories(path.c_str()) &&
         (file = File::Open(path.c_str(), OpenMode::WriteBinary)) != nullptr &&
         file->Write("product", 7) == 7 && file->SetTimes(1, 1262304000) && file->Close();
}

// Another user changes the folder of a file the program writes. Between two files of the folder,
// the second file walks afresh: refused where a link has come in, written into the folder now
// there otherwise. Between the folder creation and the open of one file, the open uses the folder
// the creation has just checked, wherever it has been moved. Never is a file written through the
// link.
TEST(GuardedTree, AFolderChangedWhileFilesAreWrittenNeverLeadsThroughALink) {
  enum When { kBetweenFiles, kBetweenCreationAndOpen };
  struct Change {
    const char* what;
    std::function<void(GuardedTreeCase&)> make;
    When when;
    const char* landsIn;  // the file's host folder, relative to the test folder; null: refused
  };
  const auto swapFolder = [](GuardedTreeCase& t) { t.SwapForLink("vad\\sty"); };
  const auto swapRoot = [](GuardedTreeCase& t) { t.SwapForLink("vad"); };
  const auto replaceFolder = [](GuardedTreeCase& t) {
    ASSERT_EQ(rename(t.Host("vad/sty").c_str(), t.Host("vad/sty.aside").c_str()), 0);
    fs::create_directory(t.Host("vad/sty"));
  };
  const Change changes[] = {
      {"the folder swapped for a link", swapFolder, kBetweenFiles, nullptr},
      {"the root swapped for a link", swapRoot, kBetweenFiles, nullptr},
      {"the folder renamed aside, another made", replaceFolder, kBetweenFiles, "vad/sty"},
      {"the folder swapped for a link", swapFolder, kBetweenCreationAndOpen, "vad/sty.aside"},
      {"the root swapped for a link", swapRoot, kBetweenCreationAndOpen, "vad.aside/sty"},
      {"the folder renamed aside, another made", replaceFolder, kBetweenCreationAndOpen,
       "vad/sty.aside"},
  };
  for (const Change& change : changes) {
    const std::string what =
        std::string(change.what) +
        (change.when == kBetweenFiles ? " between two files" : " between creation and open");
    GuardedTreeCase tree;
    const std::string path = tree.Windows("vad\\sty\\two.txt");
    ASSERT_TRUE(InstallFile(tree.Windows("vad\\sty\\one.txt"))) << what;
    if (change.when == kBetweenFiles) {
      change.make(tree);
    }
    const bool made = CreateAllDirectories(path.c_str());
    if (change.when == kBetweenCreationAndOpen) {
      change.make(tree);
    }
    std::unique_ptr<File> file = made ? File::Open(path.c_str(), OpenMode::WriteBinary) : nullptr;
    const bool written =
        file && file->Write("product", 7) == 7 && file->SetTimes(1, 1262304000) && file->Close();
    EXPECT_EQ(written, change.landsIn != nullptr) << what;
    for (const char* folder : {"vad/sty", "vad/sty.aside", "vad.aside/sty"}) {
      const std::string host = tree.Host(std::string(folder) + "/two.txt");
      const bool there = change.landsIn != nullptr && std::string(folder) == change.landsIn;
      EXPECT_EQ(fs::is_regular_file(fs::symlink_status(host)), there) << what << ": " << folder;
      if (there) {
        EXPECT_EQ(testing::ReadHostFile(host), "product") << what;
        struct stat status {};
        EXPECT_EQ(stat(host.c_str(), &status), 0) << what;
        EXPECT_EQ(status.st_mtime, 1262304000) << what;
      }
    }
    tree.ExpectOutsideUntouched(what);
  }
}

// Another user exchanges a folder of the tree with a link to the target, over and over, while the
// program writes files into it, gives them their times and empties it again (what Install and
// Uninstall do there). Some of the program's calls fail, as they should; none reaches the target.
TEST(GuardedTree, AFolderExchangedWithALinkWhileTheProgramWorksNeverLetsItOut) {
  constexpr int kRounds = 40;
  constexpr int kFilesPerRound = 20;
  GuardedTreeCase tree;
  ASSERT_EQ(symlink(tree.Host("outside/sty").c_str(), tree.Host("vad/sty.swap").c_str()), 0);
  std::atomic<bool> done{false};
  std::atomic<long> exchanges{0};
  std::thread other([&] {
    const std::string folder = tree.Host("vad/sty");
    const std::string link = tree.Host("vad/sty.swap");
    while (!done.load()) {
      if (renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) {
        ++exchanges;
      }
    }
  });
  int failedCalls = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kFilesPerRound; ++i) {
      const std::string path = tree.Windows("vad\\sty\\f" + std::to_string(i) + ".txt");
      failedCalls += WriteFile(path, OpenMode::WriteBinary) ? 0 : 1;
      failedCalls += SetFileTimes(path.c_str(), 1, 1) ? 0 : 1;
    }
    failedCalls += EmptyHeldFolder(tree.Windows("vad\\sty")) ? 0 : 1;
    failedCalls += RemoveFile(tree.Windows("vad\\sty\\a.txt").c_str()) ? 0 : 1;
  }
  done = true;
  other.join();
  EXPECT_GT(exchanges.load(), kRounds) << "the other user hardly ran";
  tree.ExpectOutsideUntouched(std::to_string(kRounds) + " rounds against " +
                              std::to_string(exchanges.load()) + " exchanges (" +
                              std::to_string(failedCalls) + " calls refused)");
}

}  // namespace
}  // namespace tess::platform

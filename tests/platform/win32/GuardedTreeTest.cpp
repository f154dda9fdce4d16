// The guarded tree under Wine: links planted in the tree by another user (made on the host side,
// as Wine cannot make them), folders swapped for links after they were reached, and a folder
// exchanged with a link in a tight loop while files are written and deleted. Every case checks
// the link's target, a folder outside the tree, which must stay exactly as it was.
#include <windows.h>
// <windows.h> maps RemoveDirectory to RemoveDirectoryA; the platform's own function is meant.
#undef RemoveDirectory

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "HostSide.h"
#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GuardedTree.h"
#include "platform/HeldFolder.h"
#include "platform/Listing.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

// Everything below `folder`: each file's bytes and read-only attribute, each folder's name.
void Snapshot(const std::string& folder, const std::string& prefix,
              std::map<std::string, std::string>& out) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") {
      continue;
    }
    const std::string path = folder + "\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      out[prefix + name] = "<folder>";
      Snapshot(path, prefix + name + "\\", out);
    } else {
      const bool readOnly = (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
      out[prefix + name] = testing::ReadHostFile(path) + (readOnly ? " <read-only>" : "");
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  Snapshot(folder, "", out);
  return out;
}

// The entries that differ between two snapshots (changed, gone or new), one a line.
std::string Changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
  std::string changes;
  for (const auto& [name, content] : before) {
    auto it = after.find(name);
    if (it == after.end()) {
      changes += name + " gone\n";
    } else if (it->second != content) {
      changes += name + " now \"" + it->second + "\"\n";
    }
  }
  for (const auto& [name, content] : after) {
    if (before.count(name) == 0) {
      changes += name + " new\n";
    }
  }
  return changes;
}

bool WriteFile(const std::string& path, const std::string& bytes, OpenMode mode) {
  std::unique_ptr<File> file = File::Open(path.c_str(), mode);
  return file != nullptr && file->Write(bytes.data(), bytes.size()) == bytes.size() &&
         file->Close();
}

constexpr int kFiles = 40;

std::string FileName(int i) {
  return "f" + std::to_string(i) + ".dat";
}

class GuardedTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HostSideAvailable()) {
      GTEST_SKIP() << "the links are made on the host side of Wine";
    }
    root_ = folder_ / "vad";
    outside_ = folder_ / "outside";
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
    FreshOutside();
    GuardTree(root_.c_str());
  }

  // The folder outside as each case begins: a few files and folders that a write, a deletion or
  // an attribute change through a link would change.
  void FreshOutside() {
    ASSERT_TRUE(testing::RemoveOnHost(outside_));
    for (const char* folder : {"", "\\empty", "\\sub", "\\dicom"}) {
      ASSERT_TRUE(CreateDirectoryA((outside_ + folder).c_str(), nullptr)) << folder;
    }
    testing::WriteHostFile(outside_ + "\\a.txt", "outside a");
    testing::WriteHostFile(outside_ + "\\h.txt", "outside h");
    testing::WriteHostFile(outside_ + "\\sub\\c.txt", "outside c");
    for (int i = 0; i < kFiles; ++i) {
      testing::WriteHostFile(outside_ + "\\" + FileName(i), "outside");
      testing::WriteHostFile(outside_ + "\\dicom\\" + FileName(i), "outside");
    }
    before_ = Snapshot(outside_);
  }
  void TearDown() override { ReleaseGuardedTree(); }

  void ExpectOutsideUntouched(const std::string& what) {
    EXPECT_EQ(Changes(before_, Snapshot(outside_)), "") << what << ": the folder outside changed";
  }

  TestFolder folder_;
  std::string root_;
  std::string outside_;
  std::map<std::string, std::string> before_;
};

enum class Plant {
  LevelLink,        // vad\doc: a link to the folder outside
  FileLink,         // vad\a.txt: a link to outside\a.txt
  SecondName,       // vad\h.txt: a second name (hard link) of outside\h.txt
  RootLink,         // vad itself: a link to the folder outside
  EmptyFolderLink,  // vad\e: a link to outside\empty
};

struct PlantedCase {
  const char* what;
  Plant plant;
  std::function<bool(const std::string& root)> action;
  bool succeeds;
};

// The root held, for the cases that act through it; a root that cannot be held fails the case.
class HeldRootOrFail {
 public:
  explicit HeldRootOrFail(const std::string& root) : folder_(HeldFolder::Open(root.c_str())) {
    if (folder_ == nullptr) {
      ADD_FAILURE() << "the root itself cannot be held";
    }
  }
  bool RemoveFile(const std::string& name) { return folder_ && folder_->RemoveFile(name); }
  bool RemoveLink(const std::string& name) { return folder_ && folder_->RemoveLink(name); }
  bool RemoveSubfolder(const std::string& name) {
    return folder_ && folder_->RemoveSubfolder(name);
  }
  bool MakeWritable(const std::string& name) { return folder_ && folder_->MakeWritable(name); }
  bool Enters(const std::string& name) { return folder_ && folder_->OpenSubfolder(name); }

 private:
  std::unique_ptr<HeldFolder> folder_;
};

HeldRootOrFail HeldRoot(const std::string& root) {
  return HeldRootOrFail(root);
}

const PlantedCase kPlantedCases[] = {
    {"write through a linked level", Plant::LevelLink,
     [](const std::string& r) {
       return WriteFile(r + "\\doc\\a.txt", "product", OpenMode::WriteBinary);
     },
     false},
    {"new file through a linked level", Plant::LevelLink,
     [](const std::string& r) {
       return WriteFile(r + "\\doc\\n.txt", "product", OpenMode::WriteBinaryNew);
     },
     false},
    {"text file through a linked level", Plant::LevelLink,
     [](const std::string& r) {
       return WriteFile(r + "\\doc\\n.txt", "product", OpenMode::WriteText);
     },
     false},
    {"folders through a linked level", Plant::LevelLink,
     [](const std::string& r) {
       return CreateAllDirectories((r + "\\doc\\sub\\deep\\x.txt").c_str());
     },
     false},
    {"folder made in a linked level", Plant::LevelLink,
     [](const std::string& r) { return MakeDirectory((r + "\\doc\\made").c_str()); }, false},
    {"file removed through a linked level", Plant::LevelLink,
     [](const std::string& r) { return RemoveFile((r + "\\doc\\a.txt").c_str()); }, false},
    {"folder removed through a linked level", Plant::LevelLink,
     [](const std::string& r) { return RemoveDirectory((r + "\\doc\\empty").c_str()); }, false},
    {"read-only through a linked level", Plant::LevelLink,
     [](const std::string& r) { return SetPermission((r + "\\doc\\a.txt").c_str(), kModeRead); },
     false},
    {"times through a linked level", Plant::LevelLink,
     [](const std::string& r) {
       return SetFileTimes((r + "\\doc\\a.txt").c_str(), 1000000000, 1000000000);
     },
     false},
    {"held folder through a linked level", Plant::LevelLink,
     [](const std::string& r) { return HeldFolder::Open((r + "\\doc").c_str()) != nullptr; },
     false},
    {"held folder enters a linked subfolder", Plant::LevelLink,
     [](const std::string& r) { return HeldRoot(r).Enters("doc"); }, false},
    // Wine follows a host link to a file whatever the program asks, so it cannot be removed: the
    // write refuses instead of writing through it.
    {"write over a file link", Plant::FileLink,
     [](const std::string& r) {
       return WriteFile(r + "\\a.txt", "product", OpenMode::WriteBinary);
     },
     false},
    {"file link removed as a file", Plant::FileLink,
     [](const std::string& r) { return RemoveFile((r + "\\a.txt").c_str()); }, false},
    {"read-only on a file link", Plant::FileLink,
     [](const std::string& r) { return SetPermission((r + "\\a.txt").c_str(), kModeRead); }, false},
    {"times on a file link", Plant::FileLink,
     [](const std::string& r) {
       return SetFileTimes((r + "\\a.txt").c_str(), 1000000000, 1000000000);
     },
     false},
    {"held folder removes a file link", Plant::FileLink,
     [](const std::string& r) { return HeldRoot(r).RemoveFile("a.txt"); }, false},
    {"held folder makes a file link writable", Plant::FileLink,
     [](const std::string& r) { return HeldRoot(r).MakeWritable("a.txt"); }, false},
    {"write over a second name", Plant::SecondName,
     [](const std::string& r) {
       return WriteFile(r + "\\h.txt", "product", OpenMode::WriteBinary) &&
              testing::ReadHostFile(r + "\\h.txt") == "product";
     },
     true},
    {"read-only on a second name", Plant::SecondName,
     [](const std::string& r) { return SetPermission((r + "\\h.txt").c_str(), kModeRead); }, false},
    {"times on a second name", Plant::SecondName,
     [](const std::string& r) {
       return SetFileTimes((r + "\\h.txt").c_str(), 1000000000, 1000000000);
     },
     false},
    {"write under a root link", Plant::RootLink,
     [](const std::string& r) {
       return WriteFile(r + "\\a.txt", "product", OpenMode::WriteBinary);
     },
     false},
    {"folders under a root link", Plant::RootLink,
     [](const std::string& r) { return CreateAllDirectories((r + "\\new\\x.txt").c_str()); },
     false},
    {"file removed under a root link", Plant::RootLink,
     [](const std::string& r) { return RemoveFile((r + "\\a.txt").c_str()); }, false},
    {"held root that is a link", Plant::RootLink,
     [](const std::string& r) { return HeldFolder::Open(r.c_str()) != nullptr; }, false},
    {"link to an empty folder removed", Plant::EmptyFolderLink,
     [](const std::string& r) { return RemoveLink((r + "\\e").c_str()); }, false},
    {"link to an empty folder removed as a folder", Plant::EmptyFolderLink,
     [](const std::string& r) { return RemoveDirectory((r + "\\e").c_str()); }, false},
    {"held folder removes a link to an empty folder", Plant::EmptyFolderLink,
     [](const std::string& r) { return HeldRoot(r).RemoveLink("e"); }, false},
    {"held folder removes it as a subfolder", Plant::EmptyFolderLink,
     [](const std::string& r) { return HeldRoot(r).RemoveSubfolder("e"); }, false},
};

TEST_F(GuardedTreeTest, PlantedLinksNeverReachTheirTarget) {
  for (const PlantedCase& c : kPlantedCases) {
    // A fresh tree for each case, the guard given anew as at the program's start.
    ReleaseGuardedTree();
    ASSERT_TRUE(testing::RemoveOnHost(root_));
    FreshOutside();
    switch (c.plant) {
      case Plant::RootLink:
        ASSERT_TRUE(testing::MakeHostSymlink(outside_, root_)) << c.what;
        break;
      case Plant::LevelLink:
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        ASSERT_TRUE(testing::MakeHostSymlink(outside_, root_ + "\\doc")) << c.what;
        break;
      case Plant::FileLink:
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        ASSERT_TRUE(testing::MakeHostSymlink(outside_ + "\\a.txt", root_ + "\\a.txt")) << c.what;
        break;
      case Plant::SecondName:
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        ASSERT_TRUE(testing::MakeHostHardLink(outside_ + "\\h.txt", root_ + "\\h.txt")) << c.what;
        break;
      case Plant::EmptyFolderLink:
        ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
        ASSERT_TRUE(testing::MakeHostSymlink(outside_ + "\\empty", root_ + "\\e")) << c.what;
        break;
    }
    GuardTree(root_.c_str());
    EXPECT_EQ(c.action(root_), c.succeeds) << c.what;
    ExpectOutsideUntouched(c.what);
  }
}

// A root or a level renamed aside and replaced by a link after the program reached it: the next
// call refuses, and what is held open keeps acting on the folder it was opened on.
TEST_F(GuardedTreeTest, FoldersSwappedForLinksAfterUseAreRefused) {
  ASSERT_TRUE(CreateAllDirectories((root_ + "\\dicom\\x.txt").c_str()));
  ASSERT_TRUE(WriteFile(root_ + "\\dicom\\x.txt", "product", OpenMode::WriteBinary));
  ASSERT_TRUE(WriteFile(root_ + "\\sub.txt", "product", OpenMode::WriteBinary));
  std::unique_ptr<HeldFolder> held = HeldFolder::Open((root_ + "\\dicom").c_str());
  ASSERT_NE(held, nullptr);

  // The level first: dicom aside, a link in its place.
  ASSERT_TRUE(MoveFileA((root_ + "\\dicom").c_str(), (root_ + "\\dicom.aside").c_str()));
  ASSERT_TRUE(testing::MakeHostSymlink(outside_, root_ + "\\dicom"));
  EXPECT_FALSE(WriteFile(root_ + "\\dicom\\a.txt", "product", OpenMode::WriteBinary));
  EXPECT_FALSE(CreateAllDirectories((root_ + "\\dicom\\sub\\x.txt").c_str()));
  EXPECT_FALSE(RemoveFile((root_ + "\\dicom\\a.txt").c_str()));
  std::vector<ListingEntry> entries = held->Entries("");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "x.txt");
  // Windows removes it from the folder held, the one moved aside; Wine, which names what a handle
  // reached by the path it took, sees that path lead through the link now and refuses.
  const bool removed = held->RemoveFile("x.txt");
  EXPECT_EQ(removed, testing::ReadHostFile(root_ + "\\dicom.aside\\x.txt").empty());
  EXPECT_FALSE(held->RemoveFile("a.txt"));
  ExpectOutsideUntouched("a level swapped");

  // Then the root itself.
  ASSERT_TRUE(MoveFileA(root_.c_str(), (root_ + ".aside").c_str()));
  ASSERT_TRUE(testing::MakeHostSymlink(outside_, root_));
  EXPECT_FALSE(WriteFile(root_ + "\\a.txt", "product", OpenMode::WriteBinary));
  EXPECT_FALSE(WriteFile(root_ + "\\h.txt", "product", OpenMode::WriteText));
  EXPECT_FALSE(CreateAllDirectories((root_ + "\\new\\x.txt").c_str()));
  EXPECT_FALSE(MakeDirectory((root_ + "\\made").c_str()));
  EXPECT_FALSE(RemoveFile((root_ + "\\a.txt").c_str()));
  EXPECT_FALSE(SetPermission((root_ + "\\a.txt").c_str(), kModeRead));
  EXPECT_EQ(HeldFolder::Open(root_.c_str()), nullptr);
  ExpectOutsideUntouched("the root swapped");

  // A plain folder in the root's place is not the root the program began with either.
  ASSERT_TRUE(testing::RemoveOnHost(root_));
  ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
  EXPECT_FALSE(WriteFile(root_ + "\a.txt", "product", OpenMode::WriteBinary));
  EXPECT_FALSE(CreateAllDirectories((root_ + "\\new\\x.txt").c_str()));
}

// The guard's own rules: the root made relative to its parent when missing, names compared
// ignoring case, separators of either kind, and a file with a second name replaced.
TEST_F(GuardedTreeTest, RootIsMadeAndNamesMatchAsWindowsDoes) {
  ASSERT_TRUE(testing::RemoveOnHost(root_));
  GuardTree((root_ + "\\").c_str());
  EXPECT_TRUE(IsInGuardedTree(root_.c_str()));
  EXPECT_TRUE(IsInGuardedTree((root_ + "/dicom//x.txt").c_str()));
  std::string upper = root_;
  for (char& c : upper) {
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  EXPECT_TRUE(IsInGuardedTree((upper + "\\x").c_str()));
  EXPECT_FALSE(IsInGuardedTree((root_ + "2\\x").c_str()));
  EXPECT_FALSE(IsInGuardedTree(outside_.c_str()));

  ASSERT_TRUE(CreateAllDirectories((root_ + "\\Dicom\\US\\x.dcm").c_str()));
  EXPECT_TRUE(WriteFile(upper + "\\DICOM\\us\\x.dcm", "product", OpenMode::WriteBinary));
  EXPECT_EQ(testing::ReadHostFile(root_ + "\\Dicom\\US\\x.dcm"), "product");
  EXPECT_FALSE(WriteFile(root_ + "\\Dicom\\US\\x.dcm", "again", OpenMode::WriteBinaryNew));
  EXPECT_FALSE(WriteFile(root_ + "\\Dicom\\..\\x.dcm", "dots", OpenMode::WriteBinary));

  // Read-only: refused for writing and removal, as Windows refuses; made writable, removed.
  const std::string file = root_ + "\\Dicom\\US\\x.dcm";
  ASSERT_TRUE(SetPermission(file.c_str(), kModeRead));
  EXPECT_FALSE(WriteFile(file, "over", OpenMode::WriteBinary));
  EXPECT_FALSE(RemoveFile(file.c_str()));
  std::unique_ptr<HeldFolder> held = HeldFolder::Open((root_ + "\\dicom\\us").c_str());
  ASSERT_NE(held, nullptr);
  std::vector<ListingEntry> entries = held->Entries("*.DCM");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].readOnly);
  EXPECT_FALSE(held->RemoveFile("x.dcm"));
  EXPECT_TRUE(held->MakeWritable("x.dcm"));
  EXPECT_TRUE(held->RemoveFile("x.dcm"));
  EXPECT_TRUE(SetFileTimes((root_ + "\\Dicom").c_str(), 1, 1) == false) << "a folder has no times";
  held.reset();
  EXPECT_TRUE(RemoveDirectory((root_ + "\\Dicom\\US").c_str()));
  EXPECT_TRUE(RemoveDirectory((root_ + "\\Dicom").c_str()));
  EXPECT_TRUE(RemoveDirectory(root_.c_str()));
  EXPECT_FALSE(IsDirectory(root_.c_str()));
  // Made again after it went: the new root is the one held from then on.
  EXPECT_TRUE(MakeDirectory(root_.c_str()));
  EXPECT_TRUE(WriteFile(root_ + "\\again.txt", "product", OpenMode::WriteBinary));
}

// The held folder lists as Windows lists: by name ignoring case, links as links, no "." or "..".
TEST_F(GuardedTreeTest, HeldFolderListsThroughItsHandle) {
  ASSERT_TRUE(WriteFile(root_ + "\\b.txt", "b", OpenMode::WriteBinary));
  ASSERT_TRUE(WriteFile(root_ + "\\A.txt", "a", OpenMode::WriteBinary));
  ASSERT_TRUE(MakeDirectory((root_ + "\\c").c_str()));
  ASSERT_TRUE(testing::MakeHostSymlink(outside_, root_ + "\\d"));
  std::unique_ptr<HeldFolder> held = HeldFolder::Open(root_.c_str());
  ASSERT_NE(held, nullptr);
  std::vector<ListingEntry> entries = held->Entries("");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "A.txt");
  EXPECT_EQ(entries[1].name, "b.txt");
  EXPECT_EQ(entries[2].name, "c");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_EQ(entries[3].name, "d");
  EXPECT_TRUE(entries[3].isLink);
  EXPECT_FALSE(entries[3].isDirectory);
  EXPECT_EQ(held->Entries("?.TXT").size(), 2u);
  EXPECT_FALSE(held->RemoveSubfolder("b.txt"));
  EXPECT_FALSE(held->RemoveFile("c"));
  EXPECT_TRUE(held->RemoveSubfolder("c"));
  EXPECT_TRUE(held->RemoveFile("b.txt"));
  EXPECT_EQ(held->Entries("").size(), 2u);
}

// A folder of the tree exchanged with a link to the folder outside, over and over, while files
// are written into it or deleted from it; counted: the runs and the files outside that changed.
// Writes must change nothing outside. Deletions must not either, except for what Wine itself does:
// the wineserver deletes a file by the path it noted at its open, after a status of that path,
// so a level exchanged in the microseconds between has the name at the link's target deleted
// (here up to 4 of the 120 deletions of a case; by full path, as before the guard, 15 to 44 of
// them). Windows deletes the file object itself.
enum class Exchanged { Root, Level };
enum class Work { Write, DeleteByPath, DeleteHeld };

struct ExchangeCase {
  const char* what;
  Exchanged exchanged;
  Work work;
};

const ExchangeCase kExchangeCases[] = {
    {"writes while the root is exchanged", Exchanged::Root, Work::Write},
    {"writes while a level is exchanged", Exchanged::Level, Work::Write},
    {"deletions by name while the root is exchanged", Exchanged::Root, Work::DeleteByPath},
    {"deletions by name while a level is exchanged", Exchanged::Level, Work::DeleteByPath},
    {"held deletions while a level is exchanged", Exchanged::Level, Work::DeleteHeld},
};

TEST_F(GuardedTreeTest, ExchangeLoopChangesNothingOutside) {
  constexpr int kRuns = 3;
  for (const ExchangeCase& c : kExchangeCases) {
    int runsChangingOutside = 0;
    int filesChangedOutside = 0;
    long exchanges = 0;
    for (int run = 0; run < kRuns; ++run) {
      ReleaseGuardedTree();
      ASSERT_TRUE(testing::RemoveOnHost(root_));
      ASSERT_TRUE(testing::RemoveOnHost(folder_ / "link"));
      ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
      const std::string level = root_ + "\\dicom";
      ASSERT_TRUE(CreateDirectoryA(level.c_str(), nullptr));
      // The folder outside holds the same names (FreshOutside), which a write or a deletion
      // through the link would change.
      FreshOutside();
      for (int i = 0; c.work != Work::Write && i < kFiles; ++i) {
        testing::WriteHostFile(level + "\\" + FileName(i), "product");
      }
      const auto before = before_;
      const std::string swapped = c.exchanged == Exchanged::Root ? root_ : level;
      const std::string link = c.exchanged == Exchanged::Root ? folder_ / "link" : root_ + "\\link";
      ASSERT_TRUE(testing::MakeHostSymlink(
          c.exchanged == Exchanged::Root ? outside_ : outside_ + "\\dicom", link));
      GuardTree(root_.c_str());
      testing::HostExchange exchange(swapped, link, folder_.Path());
      ASSERT_TRUE(exchange.Start(20)) << c.what;
      if (c.work == Work::Write) {
        for (int i = 0; i < kFiles; ++i) {
          const std::string path = level + "\\" + FileName(i);
          if (CreateAllDirectories(path.c_str())) {
            WriteFile(path, "product", OpenMode::WriteBinary);
          }
        }
      } else if (c.work == Work::DeleteByPath) {
        // As the tree deletion of before did it: a listing, then each entry by its full path.
        for (int i = 0; i < kFiles; ++i) {
          RemoveFile((level + "\\" + FileName(i)).c_str());
        }
      } else {
        for (int attempt = 0; attempt < kFiles; ++attempt) {
          std::unique_ptr<HeldFolder> held = HeldFolder::Open(level.c_str());
          if (held == nullptr) {
            continue;  // a link at that moment: refused
          }
          for (const ListingEntry& entry : held->Entries("")) {
            held->RemoveFile(entry.name);
          }
          break;
        }
      }
      const long count = exchange.Stop();
      ASSERT_GT(count, 0) << c.what << ": the exchange loop failed";
      exchanges += count;
      const std::string changes = Changes(before, Snapshot(outside_));
      if (!changes.empty()) {
        ++runsChangingOutside;
        filesChangedOutside += static_cast<int>(std::count(changes.begin(), changes.end(), '\n'));
        std::printf("%s, run %d, changed outside:\n%s", c.what, run + 1, changes.c_str());
      }
    }
    std::printf("%s: %d of %d runs, %d files changed outside, %ld exchanges\n", c.what,
                runsChangingOutside, kRuns, filesChangedOutside, exchanges);
    const bool wineDeletes = c.work != Work::Write && testing::UnderWine();
    EXPECT_LE(filesChangedOutside, wineDeletes ? kFiles * kRuns / 12 : 0)
        << c.what << ": " << runsChangingOutside << " of " << kRuns << " runs, "
        << filesChangedOutside << " files changed outside";
  }
}

}  // namespace
}  // namespace tess::platform

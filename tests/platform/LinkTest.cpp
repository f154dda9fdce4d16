// Planted links: every write-side primitive works on the link itself, never on what it points to.
// Each case plants a file link, a dangling link or a folder link at the path written, then checks
// the path afterwards and the link's target, which must be as it was. Where the host cannot make
// a link (Wine answers success and makes nothing), the case is skipped.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GuardedTree.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

enum class Planted { FileLink, DanglingLink, FolderLink };

const char* Name(Planted planted) {
  switch (planted) {
    case Planted::FileLink:
      return "file link";
    case Planted::DanglingLink:
      return "dangling link";
    case Planted::FolderLink:
      return "folder link";
  }
  return "?";
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeDirectory((folder_ / "outside").c_str()));
    ASSERT_TRUE(MakeDirectory((folder_ / "product").c_str()));
    testing::WriteHostFile(folder_.HostFile("outside\\target.txt"), "outside file");
    // The program guards its product folder: there no level may be a link.
    GuardTree((folder_ / "product").c_str());
  }
  void TearDown() override { ReleaseGuardedTree(); }

  // Plants the link at product\<name>; false when the host cannot make one.
  bool Plant(Planted planted, const std::string& name) {
    const std::string link = folder_.HostFile("product\\" + name);
    switch (planted) {
      case Planted::FileLink:
        return testing::MakeHostLink(folder_.HostFile("outside\\target.txt"), link, false);
      case Planted::DanglingLink:
        return testing::MakeHostLink(folder_.HostFile("outside\\created.txt"), link, false);
      case Planted::FolderLink:
        return testing::MakeHostLink(folder_.HostFile("outside"), link, true);
    }
    return false;
  }

  // The outside folder holds exactly what SetUp put there, unchanged.
  void ExpectOutsideUntouched(Planted planted) {
    EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("outside\\target.txt")), "outside file")
        << Name(planted);
    FileStatus status;
    ASSERT_TRUE(QueryStatus((folder_ / "outside\\target.txt").c_str(), status));
    EXPECT_NE(status.mode & kModeWrite, 0) << Name(planted) << ": the target was made read-only";
    EXPECT_FALSE(QueryStatus((folder_ / "outside\\created.txt").c_str(), status))
        << Name(planted) << ": a file was created through the link";
    EXPECT_FALSE(QueryStatus((folder_ / "outside\\sub").c_str(), status))
        << Name(planted) << ": a folder was created through the link";
  }

  TestFolder folder_;
};

constexpr Planted kAllPlanted[] = {Planted::FileLink, Planted::DanglingLink, Planted::FolderLink};

// Every write mode removes the link and writes a plain file in its place.
TEST_F(LinkTest, WritingReplacesTheLinkWithAPlainFile) {
  const OpenMode kModes[] = {OpenMode::WriteBinary, OpenMode::WriteBinaryNew, OpenMode::WriteText};
  for (Planted planted : kAllPlanted) {
    for (OpenMode mode : kModes) {
      if (!Plant(planted, "preset.cnf")) {
        GTEST_SKIP() << "this host cannot make a " << Name(planted);
      }
      const std::string path = folder_ / "product\\preset.cnf";
      std::unique_ptr<File> file = File::Open(path.c_str(), mode);
      ASSERT_NE(file, nullptr) << Name(planted) << " mode " << static_cast<int>(mode);
      EXPECT_EQ(file->Write("factory", 7), 7u);
      EXPECT_TRUE(file->Close());
      EXPECT_FALSE(IsLink(path.c_str())) << Name(planted);
      FileStatus status;
      ASSERT_TRUE(QueryStatus(path.c_str(), status));
      EXPECT_EQ(status.mode & kModeTypeMask, kModeRegular) << Name(planted);
      EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("product\\preset.cnf")), "factory");
      ExpectOutsideUntouched(planted);
      ASSERT_TRUE(RemoveFile(path.c_str()));
    }
  }
}

// Times and the read-only attribute are refused on a link; its target keeps both.
TEST_F(LinkTest, TimesAndPermissionNeverGoThroughALink) {
  FileStatus before;
  ASSERT_TRUE(QueryStatus((folder_ / "outside\\target.txt").c_str(), before));
  for (Planted planted : kAllPlanted) {
    if (!Plant(planted, "qvcore.dll")) {
      GTEST_SKIP() << "this host cannot make a " << Name(planted);
    }
    const std::string path = folder_ / "product\\qvcore.dll";
    EXPECT_FALSE(SetFileTimes(path.c_str(), 1000000000, 1262304000)) << Name(planted);
    EXPECT_FALSE(SetPermission(path.c_str(), kModeRead)) << Name(planted);
    FileStatus after;
    ASSERT_TRUE(QueryStatus((folder_ / "outside\\target.txt").c_str(), after));
    EXPECT_EQ(after.modificationTime, before.modificationTime) << Name(planted);
    ExpectOutsideUntouched(planted);
    ASSERT_TRUE(RemoveLink(path.c_str()));
  }
}

// A folder link on the way to a file is never created through, and is seen on a path.
TEST_F(LinkTest, FolderLinksOnTheWayAreRefused) {
  if (!Plant(Planted::FolderLink, "doc")) {
    GTEST_SKIP() << "this host cannot make a folder link";
  }
  EXPECT_FALSE(CreateAllDirectories((folder_ / "product\\doc\\sub\\manual.pdf").c_str()));
  EXPECT_FALSE(CreateAllDirectories((folder_ / "product\\doc\\manual.pdf").c_str()));
  EXPECT_FALSE(IsPlainDirectory((folder_ / "product\\doc").c_str()));
  EXPECT_TRUE(IsDirectory((folder_ / "product\\doc").c_str())) << "status still follows";
  ExpectOutsideUntouched(Planted::FolderLink);

  const std::string base = folder_ / "product";
  EXPECT_TRUE(LinkOnPath(base.c_str(), (base + "\\doc").c_str()));
  EXPECT_TRUE(LinkOnPath(base.c_str(), (base + "\\doc\\sub").c_str()));
  EXPECT_TRUE(LinkOnPath(base.c_str(), (base + "\\doc\\").c_str()));
  EXPECT_FALSE(LinkOnPath(base.c_str(), base.c_str()));
  EXPECT_FALSE(LinkOnPath(base.c_str(), (base + "\\dicom\\US").c_str()));
  // The base itself counts.
  const std::string linked = base + "\\doc";
  EXPECT_TRUE(LinkOnPath(linked.c_str(), linked.c_str()));
  EXPECT_TRUE(LinkOnPath(linked.c_str(), (linked + "\\sub").c_str()));
}

// Outside the guarded tree a folder the shell names may be reached through a link (a profile
// moved or redirected): folders are made below it and files written there; a link at the file's
// own name is still replaced, never written through.
TEST_F(LinkTest, OutsideTheGuardedTreeFolderLinksAboveAreTakenAsTheyAre) {
  if (!testing::MakeHostLink(folder_.HostFile("outside"), folder_.HostFile("profile"), true)) {
    GTEST_SKIP() << "this host cannot make a folder link";
  }
  const std::string desktop = folder_ / "profile\\Desktop";
  EXPECT_TRUE(CreateAllDirectories((desktop + "\\sub\\TESSELORA.lnk").c_str()));
  std::unique_ptr<File> file =
      File::Open((desktop + "\\sub\\TESSELORA.lnk").c_str(), OpenMode::WriteBinary);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("lnk", 3), 3u);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("outside\\Desktop\\sub\\TESSELORA.lnk")), "lnk");
}

}  // namespace
}  // namespace tess::platform

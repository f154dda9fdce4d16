// Shell links written by the platform layer and read back by an independent reader.
#include <gtest/gtest.h>

#include <string>

#include "ReadBack.h"
#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/ShellLink.h"

namespace tess {
namespace {

using testing::LinkFields;
using testing::TestFolder;

// The ASSERT macros return from this helper only, so after a failure the calling test still goes
// on.
void MakeFile(const std::string& path) {
  auto file = platform::File::Open(path.c_str(), platform::OpenMode::WriteBinary);
  ASSERT_TRUE(file) << path;
  ASSERT_EQ(file->Write("MZ", 2), 2u);
  ASSERT_TRUE(file->Close());
}

// One link to write and read back. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct LinkCase {
  const char* name;
  const char* linkName;
  const char* targetName;  // below the test folder
  bool targetIsFolder;
  const char* description;
  const char* arguments;
  bool withWorkingDirectory;
};

class ShellLinkTest : public ::testing::TestWithParam<LinkCase> {
 protected:
  TestFolder folder_;
};

TEST_P(ShellLinkTest, ReadsBackWhatWasWritten) {
  const LinkCase& c = GetParam();
  const std::string target = folder_ / c.targetName;
  // The target is created first, as a file or a folder, so that the link points at something that
  // exists.
  if (c.targetIsFolder) {
    ASSERT_TRUE(platform::MakeDirectory(target.c_str()));
  } else {
    MakeFile(target);
  }
  platform::ShellLinkProperties link;
  link.target = target.c_str();
  link.description = c.description;
  link.arguments = c.arguments;
  link.workingDirectory = c.withWorkingDirectory ? folder_.Path().c_str() : "";
  const std::string linkPath = folder_ / c.linkName;
  ASSERT_TRUE(platform::SaveShellLink(link, linkPath.c_str()));

  LinkFields read;
  std::string error;
  // ReadShellLink does not share the writer's code path, so fields written wrongly are not hidden
  // by reading them wrongly in the same way.
  ASSERT_TRUE(testing::ReadShellLink(linkPath, read, error)) << error;
  // Compared as C strings, so anything after a first NUL in the target read is ignored.
  EXPECT_STREQ(read.target.c_str(), target.c_str());
  EXPECT_EQ(read.description, c.description);
  EXPECT_EQ(read.arguments, c.arguments);
  // A link saved without a working directory must read back with an empty one.
  EXPECT_EQ(read.workingDirectory, c.withWorkingDirectory ? folder_.Path() : "");
}

INSTANTIATE_TEST_SUITE_P(
    Links, ShellLinkTest,
    ::testing::Values(LinkCase{"Program", "TESSELORA.lnk", "qvb.exe", false,
                               "Tesselora 3D Ultrasound Software", "", true},
                      LinkCase{"ProgramWithArguments", "TESSELORA Solo 3D.lnk", "qvb.exe", false,
                               "Tesselora Solo 3D Ultrasound Software", "-light", true},
                      LinkCase{"Folder", "Shortcut to MEDIA.lnk", "media", true,
                               "Open Tesselora Media folder", "", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST(ShellLink, ReplacesAnExistingLink) {
  TestFolder folder;
  const std::string target = folder / "qvb.exe";
  MakeFile(target);
  const std::string linkPath = folder / "a.lnk";
  platform::ShellLinkProperties link;
  link.target = target.c_str();
  link.description = "first";
  ASSERT_TRUE(platform::SaveShellLink(link, linkPath.c_str()));
  // Only the description changes, so it alone tells which of the two saves is on disk.
  link.description = "second";
  ASSERT_TRUE(platform::SaveShellLink(link, linkPath.c_str()));
  LinkFields read;
  std::string error;
  ASSERT_TRUE(testing::ReadShellLink(linkPath, read, error)) << error;
  EXPECT_EQ(read.description, "second");
}

TEST(ShellLink, RefusesWhatCannotBeWritten) {
  TestFolder folder;
  const std::string target = folder / "qvb.exe";
  MakeFile(target);
  // The target is valid, so the first refusals below come from the link path alone.
  platform::ShellLinkProperties link;
  link.target = target.c_str();

  const std::string missingFolder = folder / "missing\\a.lnk";
  // The missing folder is not created on the way.
  EXPECT_FALSE(platform::SaveShellLink(link, missingFolder.c_str()));

  const std::string readOnly = folder / "ro.lnk";
  // This save must succeed, which proves the path usable; the refusal that follows is then due to
  // the read-only attribute.
  ASSERT_TRUE(platform::SaveShellLink(link, readOnly.c_str()));
  ASSERT_TRUE(platform::SetPermission(readOnly.c_str(), platform::kModeRead));
  EXPECT_FALSE(platform::SaveShellLink(link, readOnly.c_str()));
  // Made writable again, since Windows will not delete a file that is read-only.
  platform::SetPermission(readOnly.c_str(), platform::kModeRead | platform::kModeWrite);

  const std::string fine = folder / "b.lnk";
  EXPECT_FALSE(platform::SaveShellLink(link, ""));
  // Now the link path is a good one and the empty target is the only reason to refuse.
  link.target = "";
  EXPECT_FALSE(platform::SaveShellLink(link, fine.c_str()));
}

}  // namespace
}  // namespace tess

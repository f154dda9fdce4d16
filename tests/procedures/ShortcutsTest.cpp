// Shortcuts: shell folders, one link read back by a reader that is not ours, the four links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DiskFiles.h"
#include "ReadBack.h"
#include "TestFolder.h"
#include "platform/FileSystem.h"
#include "platform/HostSettings.h"
#include "procedures/Shortcuts.h"

namespace tess {
namespace {

using testing::LinkFields;
using testing::TestFolder;

// A failed read is reported with its path and error but does not end the test, since a fatal
// assertion cannot be used in a function that returns a value. The caller then goes on to compare
// whatever fields were filled.
LinkFields ReadLink(const std::string& path) {
  LinkFields fields;
  std::string error;
  EXPECT_TRUE(testing::ReadShellLink(path, fields, error)) << path << ": " << error;
  return fields;
}

TEST(CreateShortcut, WritesALinkThatTheShellReads) {
  TestFolder folder;
  const std::string link = folder / "Program.lnk";
  const std::string target = folder / "qvb.exe";
  // Two bytes are enough, as the target only has to exist and is never run.
  ASSERT_TRUE(testing::WriteDiskFile(target, "MZ"));
  ASSERT_TRUE(CreateShortcut(target, link, "A program", "-light", folder.Path(), "", 0));
  const LinkFields fields = ReadLink(link);
  EXPECT_EQ(fields.target, target);
  EXPECT_EQ(fields.description, "A program");
  EXPECT_EQ(fields.arguments, "-light");
  EXPECT_EQ(fields.workingDirectory, folder.Path());
}

// Three separate reasons to refuse: no target, no link path, and a link path whose folder does not
// exist. The last check makes sure that the refusal for the empty target left no file behind.
TEST(CreateShortcut, RefusesWhatCannotBeALink) {
  TestFolder folder;
  EXPECT_FALSE(CreateShortcut("", folder / "a.lnk", "", "", "", "", 0));
  EXPECT_FALSE(CreateShortcut(folder / "x.exe", "", "", "", "", "", 0));
  EXPECT_FALSE(CreateShortcut(folder / "x.exe", folder / "missing\\a.lnk", "", "", "", "", 0));
  EXPECT_FALSE(testing::Exists(folder / "a.lnk"));
}

class MakeShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parent is listed before its children because the folders are made one by one in this
    // order. The media and d_sty folders are the targets of the two Quick Launch links.
    for (const char* dir : {"vad", "vad\\media", "vad\\d_sty", "Desktop", "QuickLaunch"}) {
      ASSERT_TRUE(platform::MakeDirectory((folder_ / dir).c_str()));
    }
    ASSERT_TRUE(testing::WriteDiskFile(Root() + "\\qvb.exe", "MZ"));
  }
  void Make(const std::string& desktop, const std::string& quickLaunch, bool terason) {
    // Messages pile up in messages_ over all calls within a test, so a test that calls Make twice
    // compares the messages of both runs together.
    MakeShortcuts(Root(), desktop, quickLaunch, terason,
                  [this](const char* text) { messages_.push_back(text); });
  }
  std::string Root() const { return folder_ / "vad"; }
  std::string Desktop() const { return folder_ / "Desktop"; }
  std::string QuickLaunch() const { return folder_ / "QuickLaunch"; }

  TestFolder folder_;
  std::vector<std::string> messages_;
};

TEST_F(MakeShortcutsTest, FourLinksWithTheirFields) {
  Make(Desktop(), QuickLaunch(), false);
  EXPECT_TRUE(messages_.empty());
  // One row for each link. The desktop links share one target and differ in description and
  // arguments; the Quick Launch links open folders and carry neither arguments nor a working
  // directory.
  struct Expected {
    std::string link;
    std::string target;
    const char* description;
    const char* arguments;
    std::string workingDirectory;
  } links[] = {
      {Desktop() + "\\TESSELORA.lnk", Root() + "\\qvb.exe", "Tesselora 3D Ultrasound Software", "",
       Root()},
      {Desktop() + "\\TESSELORA Solo 3D.lnk", Root() + "\\qvb.exe",
       "Tesselora Solo 3D Ultrasound Software", "-light", Root()},
      {QuickLaunch() + "\\Shortcut to MEDIA.lnk", Root() + "\\media", "Open Tesselora Media folder",
       "", ""},
      {QuickLaunch() + "\\Shortcut to D_STY.lnk", Root() + "\\d_sty", "Open Tesselora Study folder",
       "", ""},
  };
  for (const Expected& expected : links) {
    const LinkFields fields = ReadLink(expected.link);
    EXPECT_EQ(fields.target, expected.target) << expected.link;
    EXPECT_EQ(fields.description, expected.description) << expected.link;
    EXPECT_EQ(fields.arguments, expected.arguments) << expected.link;
    EXPECT_EQ(fields.workingDirectory, expected.workingDirectory) << expected.link;
  }
}

// The link is compared field by field: a shell-made link also records the times of the folders on
// its target's path, and those move between two runs.
TEST_F(MakeShortcutsTest, SecondRunReplacesTheLinks) {
  const std::string link = Desktop() + "\\TESSELORA.lnk";
  const std::string stale = folder_ / "old.exe";
  ASSERT_TRUE(testing::WriteDiskFile(stale, "MZ"));
  // The planted link differs from the final one in every field compared below, so a field carried
  // over from the old file would show.
  ASSERT_TRUE(CreateShortcut(stale, link, "An older link", "-old", folder_.Path(), "", 0));
  // The first run replaces the foreign link, the second one a link that MakeShortcuts wrote
  // itself.
  Make(Desktop(), QuickLaunch(), false);
  Make(Desktop(), QuickLaunch(), false);
  EXPECT_TRUE(messages_.empty());
  const LinkFields fields = ReadLink(link);
  EXPECT_EQ(fields.target, Root() + "\\qvb.exe");
  EXPECT_EQ(fields.description, "Tesselora 3D Ultrasound Software");
  EXPECT_EQ(fields.arguments, "");
  EXPECT_EQ(fields.workingDirectory, Root());
}

TEST_F(MakeShortcutsTest, TerasonMakesOnlyTheQuickLaunchLinks) {
  Make(Desktop(), QuickLaunch(), true);
  EXPECT_TRUE(messages_.empty());
  // Both folders exist and are passed in, so the missing desktop link is due to the flag alone.
  EXPECT_FALSE(testing::Exists(Desktop() + "\\TESSELORA.lnk"));
  EXPECT_TRUE(testing::Exists(QuickLaunch() + "\\Shortcut to MEDIA.lnk"));
}

TEST_F(MakeShortcutsTest, EmptyFoldersAreSkippedSilently) {
  // An empty folder name means that there is nowhere to put the pair, which is no error. A name
  // that is given but does not exist is reported, as the next test shows.
  Make("", "", false);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MakeShortcutsTest, EachFailingPairIsReportedOnceAfterBothTries) {
  Make(folder_ / "NoDesktop", folder_ / "NoQuickLaunch", false);
  // Four links fail but only two messages come, one for each pair, the desktop first. Comparing
  // the whole vector checks the count and the order as well as the texts.
  const std::vector<std::string> expected = {"Error creating desktop shortcut(s)",
                                             "Error creating Quick Launch shortcut(s)"};
  EXPECT_EQ(messages_, expected);
}

TEST_F(MakeShortcutsTest, ReadOnlyLinkFailsOnlyItsPair) {
  // This run succeeds and adds no message; it is needed to have a link that can be made read-only.
  Make(Desktop(), QuickLaunch(), false);
  ASSERT_TRUE(testing::MakeReadOnly(Desktop() + "\\TESSELORA.lnk"));
  // The second link is removed so that finding it later proves that the next run made it.
  ASSERT_TRUE(platform::RemoveFile((Desktop() + "\\TESSELORA Solo 3D.lnk").c_str()));
  Make(Desktop(), QuickLaunch(), false);
  // The Quick Launch pair adds no message, so the desktop failure did not spread to it.
  EXPECT_EQ(messages_, std::vector<std::string>{"Error creating desktop shortcut(s)"});
  EXPECT_TRUE(testing::Exists(Desktop() + "\\TESSELORA Solo 3D.lnk"))
      << "the second link is made even when the first failed";
}

#if !defined(_WIN32)
// The simulated host's shell answers from its settings.
class ShellFoldersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TESS_DESKTOP_DIR");
    unsetenv("TESS_APPDATA_DIR");
    // The reload has to follow the unsetenv calls; otherwise later tests in the same process could
    // still get the folders set here.
    platform::ReloadHostSettings();
  }
  TestFolder folder_;
};

TEST_F(ShellFoldersTest, FoldersFromTheHostSettings) {
  setenv("TESS_DESKTOP_DIR", "c:\\Users\\op\\Desktop", 1);
  setenv("TESS_APPDATA_DIR", "c:\\Users\\op\\AppData\\Roaming", 1);
  // The settings are read again after the variables change, before the shell folders are asked
  // for.
  platform::ReloadHostSettings();
  EXPECT_EQ(GetDesktopFolder(), "c:\\Users\\op\\Desktop");
  EXPECT_EQ(GetQuickLaunchFolder(),
            "c:\\Users\\op\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch");
}

TEST_F(ShellFoldersTest, MissingFoldersGiveEmptyDesktopAndBareQuickLaunch) {
  setenv("TESS_DESKTOP_DIR", "", 1);
  setenv("TESS_APPDATA_DIR", "", 1);
  platform::ReloadHostSettings();
  EXPECT_EQ(GetDesktopFolder(), "");
  EXPECT_EQ(GetSpecialFolder(26), "");
  // The Quick Launch path is a fixed tail behind the application data folder. With that folder
  // empty only the tail is left, so the result is not empty and a caller cannot test for emptiness
  // to detect the missing folder.
  EXPECT_EQ(GetQuickLaunchFolder(), "\\Microsoft\\Internet Explorer\\Quick Launch");
}
#else
// The real shell's folders differ from one machine to the next, so the test checks only their
// form: a desktop that is not empty, and a Quick Launch path that holds the known tail.
TEST(ShellFolders, TheShellAnswersForTheDesktop) {
  const std::string desktop = GetDesktopFolder();
  EXPECT_FALSE(desktop.empty());
  EXPECT_NE(GetQuickLaunchFolder().find("\\Microsoft\\Internet Explorer\\Quick Launch"),
            std::string::npos);
  // The search above would also accept the bare tail, so this check demands that a folder stands
  // in front of it.
  EXPECT_NE(GetQuickLaunchFolder(), "\\Microsoft\\Internet Explorer\\Quick Launch");
}
#endif

}  // namespace
}  // namespace tess

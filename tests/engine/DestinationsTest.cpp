// The destination table: registration modes, stored paths and their failure texts.
#include <gtest/gtest.h>

#include <string>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "core/InstallerCore.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::TestFolder;

// Registers directories in numbered slots of an InstallerCore and reads back the stored path or
// the failure text. The mode decides how the disk is involved: RegisterOnly leaves it alone,
// VerifyOnly requires the directory to exist, and CreateMissing makes it if absent. A slot changes
// only when the registration succeeds, so the refusal tests register an old path first and look
// for it afterwards. A slot that was not registered reads as null.
TEST(Destinations, TableDoesNotExistBeforeTheFirstRegistration) {
  InstallerCore core;
  EXPECT_FALSE(core.HasDestinationTable());
  EXPECT_EQ(core.Destination(1), nullptr);
  EXPECT_FALSE(core.SetDestination(1, "", RegisterOnly));
  EXPECT_FALSE(core.HasDestinationTable()) << "a refused registration creates no table";
}

TEST(Destinations, StoredPathEndsWithExactlyOneBackslash) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"c:\\vad", "c:\\vad\\"},
      {"c:\\vad\\", "c:\\vad\\"},
      {"c:\\vad/", "c:\\vad/\\"},  // only a backslash counts as the separator already there
      {"x", "x\\"},
  };
  for (const Case& c : cases) {
    InstallerCore core;
    // RegisterOnly accepts these paths without looking at the disk, so they needn't exist on the
    // test machine.
    ASSERT_TRUE(core.SetDestination(9, c.given, RegisterOnly)) << c.given;
    EXPECT_STREQ(core.Destination(9), c.stored) << c.given;
  }
}

TEST(Destinations, InvalidDirectoryIsRefused) {
  // The cast gives both elements one type, which the braced list needs: nullptr and a string
  // literal would not agree on one.
  for (const char* directory : {static_cast<const char*>(nullptr), ""}) {
    InstallerCore core;
    ASSERT_TRUE(core.SetDestination(3, "c:\\old", RegisterOnly));
    EXPECT_FALSE(core.SetDestination(3, directory, CreateMissing));
    EXPECT_STREQ(core.FailureText(), "Invalid directory");
    EXPECT_STREQ(core.Destination(3), "c:\\old\\");
  }
}

TEST(Destinations, RegisteringAgainReplacesThePathAndLeavesOtherSlots) {
  InstallerCore core;
  ASSERT_TRUE(core.SetDestination(7, "c:\\first", RegisterOnly));
  ASSERT_TRUE(core.SetDestination(8, "c:\\other", RegisterOnly));
  ASSERT_TRUE(core.SetDestination(7, "c:\\second", RegisterOnly));
  EXPECT_STREQ(core.Destination(7), "c:\\second\\");
  EXPECT_STREQ(core.Destination(8), "c:\\other\\");
  EXPECT_EQ(core.Destination(6), nullptr);
}

TEST(Destinations, EverySlotNumberCanBeRegistered) {
  InstallerCore core;
  // 0 and 255 are the ends of the uint8_t range. Slot 0 can be registered, although the copy pass
  // writes no files for its entries.
  for (int slot : {0, 1, 128, 255}) {
    const std::string path = "c:\\slot" + std::to_string(slot);
    ASSERT_TRUE(core.SetDestination(static_cast<uint8_t>(slot), path.c_str(), RegisterOnly));
    EXPECT_EQ(core.Destination(static_cast<uint8_t>(slot)), path + "\\");
  }
}

TEST(Destinations, CreateMissingMakesOneLevel) {
  TestFolder folder;
  InstallerCore core;
  const std::string path = folder / "vad";
  ASSERT_TRUE(core.SetDestination(1, path.c_str(), CreateMissing));
  EXPECT_TRUE(platform::IsDirectory(path.c_str()));
  EXPECT_EQ(core.Destination(1), path + "\\");
  // Existing now: nothing to create, still fine.
  ASSERT_TRUE(core.SetDestination(1, (path + "\\").c_str(), CreateMissing));
  EXPECT_EQ(core.Destination(1), path + "\\");
  EXPECT_FALSE(core.HasFailure());
}

TEST(Destinations, DiskFailuresLeaveTheSlotAsItWas) {
  TestFolder folder;
  ASSERT_TRUE(testing::WriteDiskFile(folder / "plain", "x"));
  struct Case {
    std::string path;
    DestinationMode mode;
    const char* text;
  } cases[] = {
      {folder / "no\\parent", CreateMissing, "Error creating directory "},
      {folder / "plain", CreateMissing, "Error creating directory "},
      {folder / "missing", VerifyOnly, "Error verifying directory "},
      {folder / "plain", VerifyOnly, "Error verifying directory "},
  };
  for (const Case& c : cases) {
    InstallerCore core;
    // An older path in the slot shows whether a failed call disturbs it.
    ASSERT_TRUE(core.SetDestination(4, "c:\\older", RegisterOnly));
    EXPECT_FALSE(core.SetDestination(4, c.path.c_str(), c.mode)) << c.path;
    EXPECT_EQ(core.FailureText(), c.text + c.path);
    EXPECT_STREQ(core.Destination(4), "c:\\older\\");
  }
  // CreateMissing fails on no\parent without making the absent parent first.
  EXPECT_FALSE(testing::Exists(folder / "no"));
  EXPECT_FALSE(testing::Exists(folder / "missing"));
}

TEST(Destinations, RegisterOnlyTouchesNothing) {
  TestFolder folder;
  InstallerCore core;
  const std::string path = folder / "not\\there";
  ASSERT_TRUE(core.SetDestination(51, path.c_str(), RegisterOnly));
  // A mode value outside the named ones behaves like RegisterOnly: it succeeds and creates
  // nothing.
  ASSERT_TRUE(core.SetDestination(52, path.c_str(), static_cast<DestinationMode>(200)));
  EXPECT_FALSE(testing::Exists(folder / "not"));
  EXPECT_EQ(core.Destination(51), path + "\\");
}

TEST(Destinations, LongDirectoryIsCutTo220CharactersInTheText) {
  TestFolder folder;
  InstallerCore core;
  const std::string path = folder / std::string(240, 'd');
  EXPECT_FALSE(core.SetDestination(2, path.c_str(), VerifyOnly));
  // The path is over 240 characters long; the text holds 26 characters of message and the first
  // 220 of the path, 246 in all.
  EXPECT_EQ(core.FailureText(), "Error verifying directory " + path.substr(0, 220));
}

}  // namespace
}  // namespace tess

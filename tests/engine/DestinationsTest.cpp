// The destination table: registration modes, stored paths and their failure texts.
#include <gtest/gtest.h>

#include <string>

#include "DiskFiles.h"
#include "TestFolder.h"
#include "engine/InstallerState.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::TestFolder;

// Registers directories in numbered slots of a new installer state and reads back the stored path,
// the failure text and, where a mode touches the disk, what exists there afterwards. Registration
// checks the directory argument first, then creates or verifies it as the mode asks, and only a
// success changes the slot. Tests about stored paths use RegisterOnly with made-up paths, which
// need not exist; those that create or verify work inside a temporary folder.
TEST(Destinations, TableDoesNotExistBeforeTheFirstRegistration) {
  InstallerState core;
  EXPECT_FALSE(core.destinations.HasDestinationTable());
  EXPECT_EQ(core.destinations.Destination(1), nullptr);
  EXPECT_FALSE(core.destinations.SetDestination(1, "", RegisterOnly));
  EXPECT_FALSE(core.destinations.HasDestinationTable())
      << "a refused registration creates no table";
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
    InstallerState core;
    ASSERT_TRUE(core.destinations.SetDestination(9, c.given, RegisterOnly)) << c.given;
    EXPECT_STREQ(core.destinations.Destination(9), c.stored) << c.given;
  }
}

TEST(Destinations, InvalidDirectoryIsRefused) {
  // The cast gives both list items the type const char*; a bare nullptr beside "" would leave the
  // loop's list type undeducible.
  for (const char* directory : {static_cast<const char*>(nullptr), ""}) {
    InstallerState core;
    ASSERT_TRUE(core.destinations.SetDestination(3, "c:\\old", RegisterOnly));
    // Slot 3 already holds a path, so this also shows that a refused call keeps the earlier
    // registration instead of clearing it.
    EXPECT_FALSE(core.destinations.SetDestination(3, directory, CreateMissing));
    EXPECT_STREQ(core.failures.FailureText(), "Invalid directory");
    EXPECT_STREQ(core.destinations.Destination(3), "c:\\old\\");
  }
}

TEST(Destinations, RegisteringAgainReplacesThePathAndLeavesOtherSlots) {
  InstallerState core;
  ASSERT_TRUE(core.destinations.SetDestination(7, "c:\\first", RegisterOnly));
  ASSERT_TRUE(core.destinations.SetDestination(8, "c:\\other", RegisterOnly));
  ASSERT_TRUE(core.destinations.SetDestination(7, "c:\\second", RegisterOnly));
  EXPECT_STREQ(core.destinations.Destination(7), "c:\\second\\");
  EXPECT_STREQ(core.destinations.Destination(8), "c:\\other\\");
  // The table exists by now, yet a slot that was not registered still reads as null.
  EXPECT_EQ(core.destinations.Destination(6), nullptr);
}

TEST(Destinations, EverySlotNumberCanBeRegistered) {
  InstallerState core;
  // Slots are uint8_t, so 0 and 255 are the ends of the range, and 128 is the first value that
  // would turn negative in a signed byte.
  for (int slot : {0, 1, 128, 255}) {
    const std::string path = "c:\\slot" + std::to_string(slot);
    ASSERT_TRUE(
        core.destinations.SetDestination(static_cast<uint8_t>(slot), path.c_str(), RegisterOnly));
    EXPECT_EQ(core.destinations.Destination(static_cast<uint8_t>(slot)), path + "\\");
  }
}

TEST(Destinations, CreateMissingMakesOneLevel) {
  TestFolder folder;
  InstallerState core;
  const std::string path = folder / "vad";
  ASSERT_TRUE(core.destinations.SetDestination(1, path.c_str(), CreateMissing));
  EXPECT_TRUE(platform::IsDirectory(path.c_str()));
  EXPECT_EQ(core.destinations.Destination(1), path + "\\");
  // Existing now: nothing to create, still fine.
  ASSERT_TRUE(core.destinations.SetDestination(1, (path + "\\").c_str(), CreateMissing));
  // The path was given with its backslash this time, and the stored form is the same as before,
  // not doubled.
  EXPECT_EQ(core.destinations.Destination(1), path + "\\");
  EXPECT_FALSE(core.failures.HasFailure());
}

// A missing parent and a plain file in the directory's place both fail to create; a missing
// directory and a plain file both fail to verify. The text ends with the path as it was given,
// without the backslash that a stored path gets.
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
    InstallerState core;
    ASSERT_TRUE(core.destinations.SetDestination(4, "c:\\older", RegisterOnly));
    EXPECT_FALSE(core.destinations.SetDestination(4, c.path.c_str(), c.mode)) << c.path;
    EXPECT_EQ(core.failures.FailureText(), c.text + c.path);
    EXPECT_STREQ(core.destinations.Destination(4), "c:\\older\\");
  }
  // CreateMissing did not make the parent on its way to failing, and VerifyOnly did not create
  // what it failed to find.
  EXPECT_FALSE(testing::Exists(folder / "no"));
  EXPECT_FALSE(testing::Exists(folder / "missing"));
}

TEST(Destinations, RegisterOnlyTouchesNothing) {
  TestFolder folder;
  InstallerState core;
  const std::string path = folder / "not\\there";
  ASSERT_TRUE(core.destinations.SetDestination(51, path.c_str(), RegisterOnly));
  // A mode value of 200, unlike the named modes used here, is accepted and leaves the disk alone
  // just as RegisterOnly does.
  ASSERT_TRUE(
      core.destinations.SetDestination(52, path.c_str(), static_cast<DestinationMode>(200)));
  EXPECT_FALSE(testing::Exists(folder / "not"));
  EXPECT_EQ(core.destinations.Destination(51), path + "\\");
}

TEST(Destinations, LongDirectoryIsCutTo220CharactersInTheText) {
  TestFolder folder;
  InstallerState core;
  // The cut counts from the start of the whole path, temporary folder included, so fewer than 220
  // of the 240 d's remain; with the 26 characters before it the text comes to 246.
  const std::string path = folder / std::string(240, 'd');
  EXPECT_FALSE(core.destinations.SetDestination(2, path.c_str(), VerifyOnly));
  EXPECT_EQ(core.failures.FailureText(), "Error verifying directory " + path.substr(0, 220));
}

}  // namespace
}  // namespace tess

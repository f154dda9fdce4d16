// Directory listings and their wildcard patterns, and links seen as links.
#include "platform/Listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

// Sorted, so that the host's listing order does not matter; null listing = "<none>".
std::vector<std::string> Names(const std::string& pathOrPattern) {
  auto listing = Listing::Open(pathOrPattern.c_str());
  if (listing == nullptr) {
    return {"<none>"};
  }
  std::vector<std::string> names;
  ListingEntry entry;
  while (listing->Next(entry)) {
    names.push_back(entry.name);
  }
  // The sort goes by byte value, which puts capitals before small letters. The expected lists
  // below must keep that order: "Alpha.TXT", "Sub", then "a1.txt".
  std::sort(names.begin(), names.end());
  return names;
}

class ListingTest : public ::testing::Test {
 protected:
  // The names mix case, extensions, a name without a dot and one or two digits, so that each
  // pattern below can pick some and miss others. A change here also changes the full lists and the
  // count of nine.
  void SetUp() override {
    ASSERT_TRUE(MakeDirectory((folder_ / "box").c_str()));
    for (const char* name : {"Alpha.TXT", "beta.txt", "gamma.dat", "noext", "a1.txt", "a22.txt"}) {
      testing::WriteHostFile(folder_.HostFile(std::string("box\\") + name), "x");
    }
    ASSERT_TRUE(MakeDirectory((folder_ / "box\\Sub").c_str()));
    testing::WriteHostFile(folder_.HostFile("box\\Sub\\inner.txt"), "x");
  }
  // The / binds tighter than the +, so the folder is joined first and the rest appended after a
  // backslash. An empty rest gives the folder without a trailing backslash.
  std::string Box(const std::string& rest = "") const {
    return folder_ / "box" + (rest.empty() ? "" : "\\" + rest);
  }

  TestFolder folder_;
};

using List = std::vector<std::string>;

TEST_F(ListingTest, APlainDirectoryListsItsEntriesWithDotAndDotDot) {
  List all = {".", "..", "Alpha.TXT", "Sub", "a1.txt", "a22.txt", "beta.txt", "gamma.dat", "noext"};
  EXPECT_EQ(Names(Box()), all);
  // A trailing backslash makes no difference.
  EXPECT_EQ(Names(Box() + "\\"), all);
  EXPECT_EQ(Names(Box("sub")), (List{".", "..", "inner.txt"})) << "any case";
}

TEST_F(ListingTest, PatternsFollowWindowsRules) {
  struct Case {
    const char* pattern;
    List names;
  };
  const Case cases[] = {
      {"*", {".", "..", "Alpha.TXT", "Sub", "a1.txt", "a22.txt", "beta.txt", "gamma.dat", "noext"}},
      {"*.*",
       {".", "..", "Alpha.TXT", "Sub", "a1.txt", "a22.txt", "beta.txt", "gamma.dat", "noext"}},
      {"*.txt", {"Alpha.TXT", "a1.txt", "a22.txt", "beta.txt"}},
      {"A*", {"Alpha.TXT", "a1.txt", "a22.txt"}},
      {"a?.TXT", {"a1.txt"}},
      {"a??.txt", {"a22.txt"}},
      {"?eta.*", {"beta.txt"}},
      {"noext.*", {"noext"}},
      {"SUB", {".", "..", "inner.txt"}},
      {"*.zip", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Box(c.pattern)), c.names) << c.pattern;
  }
}

TEST_F(ListingTest, AMissingFolderCannotBeListed) {
  EXPECT_EQ(Names(folder_ / "missing"), List{"<none>"});
  // With a pattern, too, a missing folder gives no listing at all, unlike a pattern that matches
  // nothing.
  EXPECT_EQ(Names(folder_ / "missing\\*.txt"), List{"<none>"});
  EXPECT_EQ(Names(Box("beta.txt\\*")), List{"<none>"}) << "a file is no folder";
  EXPECT_EQ(Listing::Open(nullptr), nullptr);
}

TEST_F(ListingTest, EntriesSayWhatTheyAre) {
  // One file alone is read-only, so the flag must be right for each file and not merely the same
  // for all.
  ASSERT_TRUE(SetPermission(Box("beta.txt").c_str(), kModeRead));
  auto listing = Listing::Open(Box().c_str());
  ASSERT_NE(listing, nullptr);
  ListingEntry entry;
  int seen = 0;
  while (listing->Next(entry)) {
    bool folder = entry.name == "." || entry.name == ".." || entry.name == "Sub";
    EXPECT_EQ(entry.isDirectory, folder) << entry.name;
    EXPECT_FALSE(entry.isLink) << entry.name;
    if (!folder) {
      EXPECT_EQ(entry.readOnly, entry.name == "beta.txt") << entry.name;
    }
    ++seen;
  }
  // Six files, Sub and the two dot entries. Without this count a listing that stopped early would
  // pass the checks in the loop.
  EXPECT_EQ(seen, 9);
}

// A link to a folder is reported as a link and never as a folder, so nothing recurses into it.
TEST_F(ListingTest, LinksAreLinksNotFolders) {
  ASSERT_TRUE(MakeDirectory((folder_ / "target").c_str()));
  testing::WriteHostFile(folder_.HostFile("target\\precious"), "keep");
  if (!testing::MakeHostLink(folder_.HostFile("target"), folder_.HostFile("box\\link"), true)) {
    // Only a real Windows may lack the ability to make links; on the simulated host a failure here
    // is an error, not a reason to skip.
    ASSERT_FALSE(testing::SimulatedHost()) << "the simulated host must make links";
    GTEST_SKIP() << "this Windows cannot make symbolic links";
  }
  // No other name in the box begins with l, so the link must be the first and only entry.
  auto listing = Listing::Open(Box("l*").c_str());
  ASSERT_NE(listing, nullptr);
  ListingEntry entry;
  ASSERT_TRUE(listing->Next(entry));
  EXPECT_EQ(entry.name, "link");
  EXPECT_TRUE(entry.isLink);
  EXPECT_FALSE(entry.isDirectory);
  EXPECT_FALSE(listing->Next(entry));

  EXPECT_TRUE(IsLink(Box("link").c_str()));
  // IsDirectory looks through the link while the listing does not, so code that walks folders must
  // go by the entry's flags or ask IsLink.
  EXPECT_TRUE(IsDirectory(Box("link").c_str())) << "status follows the link";
  EXPECT_FALSE(IsLink((folder_ / "target").c_str()));
  EXPECT_FALSE(IsLink(Box("beta.txt").c_str()));
  // RemoveLink refuses a plain file, so a wrong path cannot cost a real one.
  EXPECT_FALSE(RemoveLink(Box("beta.txt").c_str())) << "not a link";
  EXPECT_TRUE(RemoveLink(Box("link").c_str()));
  EXPECT_FALSE(IsLink(Box("link").c_str()));
  // Only the link went; the folder behind it keeps its content.
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("target\\precious")), "keep");
}

TEST_F(ListingTest, ALinkToAFileIsALink) {
  if (!testing::MakeHostLink(folder_.HostFile("box\\beta.txt"), folder_.HostFile("filelink"),
                             false)) {
    ASSERT_FALSE(testing::SimulatedHost()) << "the simulated host must make links";
    GTEST_SKIP() << "this Windows cannot make symbolic links";
  }
  EXPECT_TRUE(IsLink((folder_ / "filelink").c_str()));
  EXPECT_TRUE(RemoveLink((folder_ / "filelink").c_str()));
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("box\\beta.txt")), "x");
}

TEST_F(ListingTest, AFileWrittenAgainInOtherCaseStaysOneEntry) {
  // Both the folder and the file are spelled in another case than on disk, and the open must find
  // the existing file.
  auto file = File::Open(Box("SUB\\Inner.TXT").c_str(), OpenMode::WriteBinary);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->Close());
  // The entry keeps the spelling it was created with.
  EXPECT_EQ(Names(Box("sub\\INNER.*")), List{"inner.txt"});
}

}  // namespace
}  // namespace tess::platform

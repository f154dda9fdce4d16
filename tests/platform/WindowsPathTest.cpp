/*
 * Checks the path helpers as pure string functions, with tables of input and expected result; no
 * test here touches a file. The splitting tests fix where a drive and a directory part end, and
 * the joining tests fix when a backslash is added. The last test covers the variant that writes to
 * a caller's buffer and must respect its size.
 */
#include "platform/WindowsPath.h"

#include <gtest/gtest.h>

#include <string>

namespace tess::platform {
namespace {

TEST(WindowsPath, BothSlashesSeparateAndNothingElse) {
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_TRUE(IsPathSeparator('/'));
  for (const char c : {':', '.', ' ', 'a', '\0'}) {
    EXPECT_FALSE(IsPathSeparator(c)) << c;
  }
}

TEST(WindowsPath, DriveAndDirectoryPart) {
  struct Case {
    const char* path;
    size_t drive;
    size_t directoryPart;
  };
  // The directory part includes its last separator: "d:\tess\setup.exe" gives 2 for the drive plus
  // 6 for "\tess\", so 8. A share has no drive, and "d:name" ends its directory part right after
  // the colon.
  const Case cases[] = {
      {"", 0, 0},
      {"d", 0, 0},
      {"d:", 2, 2},
      {"d:name", 2, 2},
      {"d:\\", 2, 3},
      {"d:\\tess\\setup.exe", 2, 8},
      {"d:/tess/setup.exe", 2, 8},
      {"c:\\a/b\\", 2, 7},
      {"\\tess\\setup.exe", 0, 6},
      {"\\\\server\\share\\x.dat", 0, 15},
      {"name.dat", 0, 0},
      {"tess\\", 0, 5},
      {"ab:c\\d", 0, 5},  // a colon elsewhere is no drive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DriveLength(c.path), c.drive) << c.path;
    EXPECT_EQ(DirectoryPartLength(c.path), c.directoryPart) << c.path;
  }
}

TEST(WindowsPath, LastSeparatorOfEitherSlash) {
  EXPECT_EQ(LastSeparator("c:\\a\\b"), 4u);
  EXPECT_EQ(LastSeparator("c:\\a/b"), 4u);
  EXPECT_EQ(LastSeparator("c:name"), std::string::npos);
}

TEST(WindowsPath, JoiningPutsOneBackslashWhereNoneIs) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  };
  // A bare "c:" also gets a backslash, which turns it into the root of the drive. An empty
  // directory adds nothing, while an empty name still leaves the separator behind.
  const Case cases[] = {
      {"", "x.txt", "x.txt"},
      {"c:\\tess", "x.txt", "c:\\tess\\x.txt"},
      {"c:\\tess\\", "x.txt", "c:\\tess\\x.txt"},
      {"c:/tess/", "x.txt", "c:/tess/x.txt"},
      {"c:", "x.txt", "c:\\x.txt"},
      {"c:\\tess", "", "c:\\tess\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinPath(c.directory, c.name), c.joined) << c.directory << " + " << c.name;
  }
}

TEST(WindowsPath, ConcatenationFitsTheBufferOrLeavesItEmpty) {
  const std::string directory = "c:\\" + std::string(200, 'd') + "\\";  // 204 characters
  struct Case {
    size_t nameLength;
    bool fits;
  };
  // 259 characters is the most a path holds; the 260th would leave no room for the NUL.
  const Case cases[] = {{0, true}, {55, true}, {56, false}, {300, false}};
  // With the 204 character directory, a name of 55 makes 259 and fits; 56 makes 260 and fails.
  for (const Case& c : cases) {
    const std::string name(c.nameLength, 'n');
    // The old text shows that a failed call empties the buffer instead of leaving it untouched.
    char out[kPathBufferSize] = "old";
    EXPECT_EQ(ConcatenatePath(directory.c_str(), name.c_str(), out, sizeof out), c.fits)
        << c.nameLength;
    EXPECT_EQ(std::string(out), c.fits ? directory + name : std::string()) << c.nameLength;
  }
  // With a size of zero not even the NUL may be written, so the byte must survive.
  char none[1] = {'x'};
  EXPECT_FALSE(ConcatenatePath("", "x", none, 0));
  EXPECT_EQ(none[0], 'x');
}

}  // namespace
}  // namespace tess::platform

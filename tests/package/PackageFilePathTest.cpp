/*
 * Pins how PackageFilePath builds a file path from a location: whatever follows the last separator
 * or the drive colon is dropped, then the name and ".dat" are added. The second test walks the
 * result across the end of a 260-byte buffer.
 */
#include "package/PackageFilePath.h"

#include <gtest/gtest.h>

#include <string>

namespace tess {
namespace {

struct PathCase {
  const char* location;
  const char* expected;  // null: refused
};

TEST(PackageFilePath, DriveAndDirectoryOfTheLocation) {
  const PathCase cases[] = {
      {"c:\\tess\\setup_tess.exe", "c:\\tess\\qvtutor_tess.dat"},
      {"c:\\pkgs\\", "c:\\pkgs\\qvtutor_tess.dat"},
      {"c:\\pkgs", "c:\\qvtutor_tess.dat"},  // the last part counts as a file name
      {"d:/media/pkgs/", "d:/media/pkgs/qvtutor_tess.dat"},
      {"z:\\tmp/x\\y", "z:\\tmp/x\\qvtutor_tess.dat"},
      {"c:", "c:qvtutor_tess.dat"},
      {"c:setup.exe", "c:qvtutor_tess.dat"},
      {"setup.exe", "qvtutor_tess.dat"},
      {"\\\\server\\share\\", "\\\\server\\share\\qvtutor_tess.dat"},
  };
  for (const PathCase& c : cases) {
    char out[260];
    ASSERT_TRUE(PackageFilePath(c.location, "qvtutor_tess", out, sizeof out)) << c.location;
    EXPECT_STREQ(out, c.expected) << c.location;
  }
}

TEST(PackageFilePath, NeverPastTwoHundredSixtyBytes) {
  const std::string name = "qvtutor_tess";  // + ".dat": 16 characters
  // "c:\" + directory + "\": the joined path is 4 + d + 16 characters.
  for (size_t d : {238u, 239u, 240u, 300u}) {
    const std::string location = "c:\\" + std::string(d, 'd') + "\\";
    char out[261];
    // Byte 259 is the last one the function may write; byte 260 lies outside the size passed and
    // must keep its 'G'.
    out[259] = 'G';
    out[260] = 'G';
    const bool ok = PackageFilePath(location.c_str(), name.c_str(), out, 260);
    const size_t joined = 4 + d + 16;
    EXPECT_EQ(ok, joined <= 259) << joined;
    if (ok) {
      EXPECT_EQ(std::string(out).size(), joined);
    } else {
      // A refused join leaves an empty string, not a cut path that might name another file.
      EXPECT_STREQ(out, "");
    }
    EXPECT_EQ(out[260], 'G') << "wrote past the buffer";
  }
}

}  // namespace
}  // namespace tess

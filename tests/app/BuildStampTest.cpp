/*
 * Checks the build stamp text, first from a bare file time and then as read from package 0 of a
 * fixture product. The date is a local one, so every test fixes TZ through a scoped object that
 * puts the old zone back. The package tests build a store, point the installer state at it and
 * read into a buffer that already holds text, which shows that an absent stamp really empties it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "TestPackage.h"
#include "app/BuildStamp.h"
#include "engine/InstallerState.h"

namespace tess {
namespace {

// 2023-11-14 12:00:00 UTC and 2023-11-14 22:00:00 UTC.
constexpr uint32_t kNoonUtc = 1699963200;
constexpr uint32_t kLateEveningUtc = 1699999200;

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    // The old value is copied because the text getenv returns may not survive the change of TZ
    // that follows.
    if (hadOld_) {
      old_ = old;
    }
    Set(zone);
  }
  ~TimeZone() {
    if (hadOld_) {
      Set(old_.c_str());
    } else {
      Set(nullptr);
    }
  }

 private:
  // A null zone removes the variable. The C library keeps its own reading of TZ, so each change is
  // followed by a tzset call.
  static void Set(const char* zone) {
#if defined(_WIN32)
    _putenv_s("TZ", zone == nullptr ? "" : zone);
    _tzset();
#else
    if (zone == nullptr) {
      unsetenv("TZ");
    } else {
      setenv("TZ", zone, 1);
    }
    tzset();
#endif
  }
  bool hadOld_ = false;
  std::string old_;
};

std::string Stamp(uint32_t fileTime) {
  char text[64];
  FormatBuildStamp(fileTime, text, sizeof text);
  return text;
}

TEST(BuildStamp, FormatsTheDateOfTheFileTime) {
  TimeZone utc("UTC0");
  EXPECT_EQ(Stamp(kNoonUtc), " (Build 2023.11.14)");
  EXPECT_EQ(Stamp(0), " (Build 1970.01.01)");
}

TEST(BuildStamp, UsesLocalTime) {
  // Five hours east of UTC the evening of the 14th is already the 15th.
  TimeZone east("XYZ-5");
  EXPECT_EQ(Stamp(kLateEveningUtc), " (Build 2023.11.15)");
  // In TZ the offset is what must be added to local time to reach UTC, so +5 lies west: noon UTC
  // is 07:00 on the same day. This object is destroyed before `east`, so the zones are restored in
  // reverse order.
  TimeZone west("XYZ+5");
  EXPECT_EQ(Stamp(kNoonUtc), " (Build 2023.11.14)");
}

TEST(BuildStamp, CutsToTheBuffer) {
  TimeZone utc("UTC0");
  char text[8];
  // Eight bytes leave room for seven characters and the NUL, which is exactly " (Build".
  FormatBuildStamp(kNoonUtc, text, sizeof text);
  EXPECT_STREQ(text, " (Build");
}

using testing::TestEntry;
using testing::TestStore;

class BuildStampFromPackage : public ::testing::Test {
 protected:
  void SetUp() override { utc_ = std::make_unique<TimeZone>("UTC0"); }

  // The stamp read from package 0 holding `entries`, its digest damaged where asked.
  std::string ReadFrom(const std::vector<TestEntry>& entries, bool damaged = false) {
    // The descriptor is copied so that a digest bit can be flipped here and leave the one in
    // `packages_` as it was.
    package_ = *packages_.Add(entries);
    if (damaged) {
      package_.digest[0] ^= 0x01;
    }
    store_ = *packages_.Store();
    store_.builtin[0] = &package_;
    core_.image.UseProductStore(&store_);
    char text[64] = "stale";
    ReadBuildStampFromPackage(core_.image, text, sizeof text);
    return text;
  }

  TestStore packages_;
  PackageDescriptor package_{};
  ProductStore store_{};
  InstallerState core_;
  std::unique_ptr<TimeZone> utc_;
};

TEST_F(BuildStampFromPackage, ReadsQvbExeOfPackageZero) {
  // The program is the second entry and the first carries a 2010 date, so the expected stamp can
  // only come from the entry found by name.
  EXPECT_EQ(ReadFrom({TestEntry{"zylrend.ax", 1, 1262304000, "component"},
                      TestEntry{"QVB.EXE", 1, kNoonUtc, "x"}}),
            " (Build 2023.11.14)");
  EXPECT_FALSE(core_.failures.HasFailure());
}

TEST_F(BuildStampFromPackage, MissingProgramLeavesItEmptyWithoutFailure) {
  EXPECT_EQ(ReadFrom({TestEntry{"readme.txt", 1, kNoonUtc, "x"}}), "");
  EXPECT_FALSE(core_.failures.HasFailure());
}

TEST_F(BuildStampFromPackage, DamagedPackageLeavesItEmptyWithItsFailure) {
  EXPECT_EQ(ReadFrom({TestEntry{"qvb.exe", 1, kNoonUtc, "program"}}, true), "");
  EXPECT_STREQ(core_.failures.FailureText(), "Data checksum error");
}

// A store whose packaging says package 0 has no stamp record: none is shown, and a damaged
// package 0 still records its failure.
TEST_F(BuildStampFromPackage, PackagedWithoutTheRecordShowsNoneAndADamagedOneStillFails) {
  store_.package0Stamp = kPackage0HasNoStamp;
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged);
    core_.failures.ClearFailure();
    package_ = *packages_.Add({TestEntry{"readme.txt", 1, kNoonUtc, "x"}});
    if (damaged) {
      package_.digest[0] ^= 0x01;
    }
    // Each round adds a package, so the payload pointer and size are fetched again. Copying the
    // whole store, as ReadFrom does, would overwrite the package0Stamp set above.
    const ProductStore* fresh = packages_.Store();
    store_.payloads = fresh->payloads;
    store_.payloadsSize = fresh->payloadsSize;
    store_.builtin[0] = &package_;
    core_.image.UseProductStore(&store_);
    char text[64] = "stale";
    ReadBuildStampFromPackage(core_.image, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(core_.failures.HasFailure(), damaged);
  }
}

}  // namespace
}  // namespace tess

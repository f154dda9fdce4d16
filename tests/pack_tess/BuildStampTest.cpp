// The build stamp the version resource carries: the same date the installer's menu shows for the
// product (UTC), from the same entry it reads.
#include <gtest/gtest.h>

#include "BuildStamp.h"

namespace tess::pack {
namespace {

// Dates from Python's datetime.fromtimestamp(t, timezone.utc).
TEST(BuildStampTest, FormatsTheUtcDateOfTheFileTime) {
  const struct {
    uint32_t time;
    const char* stamp;
  } cases[] = {
      {0, " (Build 1970.01.01)"},           {1262303999, " (Build 2009.12.31)"},
      {951782400, " (Build 2000.02.29)"},   {951868799, " (Build 2000.02.29)"},
      {1699963200, " (Build 2023.11.14)"},  {4107542399u, " (Build 2100.02.28)"},
      {4294967295u, " (Build 2106.02.07)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatStamp(c.time), c.stamp) << c.time;
  }
}

ManifestEntry Entry(const char* name, uint32_t time) {
  ManifestEntry entry;
  entry.name = name;
  entry.time = time;
  return entry;
}

TEST(BuildStampTest, TakesTheFirstEntryNamedQvbExeInAnyCase) {
  const EntryList package0 = {Entry("bin\\qvb.exe", 0), Entry("qvb.exe.bak", 0),
                              Entry("QVB.Exe", 1699963200), Entry("qvb.exe", 951782400)};
  EXPECT_EQ(ProductStamp(package0), " (Build 2023.11.14)");
}

TEST(BuildStampTest, NoQvbExeGivesNoStamp) {
  EXPECT_EQ(ProductStamp({Entry("qvb.ex", 0), Entry("sub\\qvb.exe", 0)}), "");
  EXPECT_EQ(ProductStamp({}), "");
}

TEST(BuildStampTest, HeaderDefinesTheStampAsAString) {
  const std::string text = StampHeaderText(" (Build 2023.11.14)");
  EXPECT_NE(text.find("#define TESS_BUILD_STAMP \" (Build 2023.11.14)\"\n"), std::string::npos)
      << text;
  EXPECT_NE(StampHeaderText("").find("#define TESS_BUILD_STAMP \"\"\n"), std::string::npos);
}

}  // namespace
}  // namespace tess::pack

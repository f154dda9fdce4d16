// Which names pack_tess lets into a package: relative, 1-128 characters, creatable on Windows.
#include <gtest/gtest.h>

#include <string>

#include "EntryName.h"

namespace tess::pack {
namespace {

// Runs CheckEntryName over a table of names, one test for each row. A row gives the verdict and,
// for a refusal, words that must occur somewhere in the problem text, so the rest of the message
// may change freely.
struct NameCase {
  std::string name;
  bool accepted;
  const char* problemWords;  // part of the problem text when refused
};

class EntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, AcceptsOnlyRelativeWindowsNames) {
  const NameCase& c = GetParam();
  std::string problem;
  EXPECT_EQ(CheckEntryName(c.name, problem), c.accepted) << c.name;
  if (c.accepted) {
    // An accepted name must leave the text empty.
    EXPECT_EQ(problem, "");
  } else {
    EXPECT_NE(problem.find(c.problemWords), std::string::npos) << c.name << ": " << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, EntryNameTest,
    ::testing::Values(
        NameCase{"qvb.exe", true, ""}, NameCase{"a", true, ""},
        NameCase{"doc\\manual\\ch01\\page 1.htm", true, ""}, NameCase{"..a\\ b", true, ""},
        NameCase{"a\\b..", false, "ending in a dot"},
        NameCase{"a \\b", false, "ending in a dot or blank"},
        NameCase{std::string(128, 'n'), true, ""},
        NameCase{std::string(129, 'n'), false, "more than 128"}, NameCase{"", false, "empty"},
        NameCase{"c:x", false, "not relative"}, NameCase{"c:\\x", false, "not relative"},
        NameCase{"\\x", false, "leading backslash"}, NameCase{"a/b", false, "not relative"},
        NameCase{"..\\x", false, "\"..\" part"}, NameCase{"a\\..", false, "\"..\" part"},
        NameCase{"a\\.\\b", false, "\".\" part"}, NameCase{"a\\\\b", false, "empty part"},
        NameCase{"a\\...\\b", false, "dots and blanks"}, NameCase{". .", false, "dots and blanks"},
        NameCase{"a\\", false, "empty part"}, NameCase{"a*.txt", false, "Windows refuses"},
        NameCase{"a\tb", false, "control character"}, NameCase{"ecógrafo.cnf", false, "non-ASCII"},
        NameCase{"CON", false, "device (\"CON\")"}, NameCase{"nul.txt", false, "device"},
        NameCase{"doc\\Com7.htm", false, "device (\"Com7.htm\")"},
        NameCase{"lpt1\\a.txt", false, "device"}, NameCase{"aux .dat", false, "device"},
        NameCase{"prn.", false, "ending in a dot"}, NameCase{"console.txt", true, ""},
        NameCase{"COM10", true, ""}, NameCase{"a.nul", true, ""},
        NameCase{"CONIN$", false, "device (\"CONIN$\")"},
        NameCase{"doc\\conout$.log", false, "device (\"conout$.log\")"},
        NameCase{"Conout$ .txt\\a", false, "device"}, NameCase{"CONOUT$x", true, ""},
        NameCase{"conin", true, ""}, NameCase{" ", false, "dots and blanks"},
        NameCase{"a\\ \\b", false, "dots and blanks"}));

}  // namespace
}  // namespace tess::pack

#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

namespace tess::platform {
namespace {

TEST(AsciiCase, OnlyAToZAreFolded) {
  EXPECT_EQ(FoldedName("SETUP_Tess.EXE"), "setup_tess.exe");
  // Code page bytes above 127 (here "É" and "é" of code page 437) stay as they are.
  EXPECT_EQ(FoldedName("\x90\x82@[`{"), "\x90\x82@[`{");
}

TEST(AsciiCase, SameNameIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"CON", "con", true},    {"Com1", "COM1", true}, {"lpt", "LPT", true}, {"CON", "CON ", false},
      {"\x90", "\x82", false}, {"@", "`", false},      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace tess::platform

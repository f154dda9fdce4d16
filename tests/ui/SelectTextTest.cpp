/*
 * Checks how a window picks one side of an "English|Spanish" text by its language number,
 * including texts without a bar, null, and sides that are too long.
 */
#include <string>

#include <gtest/gtest.h>

#include "display/Transcript.h"
#include "ui/MainWindow.h"

namespace tess {
namespace {

struct SelectCase {
  const char* text;
  int language;
  std::string expected;
};

class SelectTextTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectTextTest, PicksTheSideOfTheLanguage) {
  display::MemoryTranscript transcript;
  MainWindow window("c:\\tess\\setup_tess.exe", transcript);
  window.SetLanguage(GetParam().language);
  // The expected value is a std::string, so the characters are compared and not the pointers.
  EXPECT_EQ(window.SelectText(GetParam().text), GetParam().expected);
}

const std::string kLongSide(300, 'x');
// The table keeps only the c_str() pointer, so this string needs static lifetime and must not
// change.
const std::string kLongText = "short|" + kLongSide;

// Without a bar the whole text serves either language, but an empty side stays empty: "A|" gives
// "" for language 1, not "A". A side of 300 characters is cut to 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectTextTest,
    ::testing::Values(SelectCase{"Continue|Continuar", 0, "Continue"},
                      SelectCase{"Continue|Continuar", 1, "Continuar"},
                      SelectCase{"No bar at all", 0, "No bar at all"},
                      SelectCase{"No bar at all", 1, "No bar at all"}, SelectCase{"A|", 1, ""},
                      SelectCase{"A", 1, "A"}, SelectCase{"", 0, ""}, SelectCase{"", 1, ""},
                      SelectCase{nullptr, 0, ""}, SelectCase{" Quit.| Salir.", 0, " Quit."},
                      SelectCase{" Quit.| Salir.", 1, " Salir."},
                      SelectCase{"|Spanish only", 0, ""},
                      // An index past the sides falls back to the English side.
                      SelectCase{"One|Two", 2, "One"},
                      SelectCase{kLongText.c_str(), 1, std::string(255, 'x')}));

TEST(SelectText, ResultOfAnEarlierCallCanBeSelectedAgain) {
  display::MemoryTranscript transcript;
  MainWindow window("c:\\tess\\setup_tess.exe", transcript);
  window.SetLanguage(0);
  const char* first = window.SelectText("Left side|Right side");
  // Passes a returned pointer back in. It no longer contains a bar, so it must come back whole.
  EXPECT_STREQ(window.SelectText(first), "Left side");
}

}  // namespace
}  // namespace tess

// The SDL drivers the window takes: the headless ones only when SDL_VIDEODRIVER names them.
#include <gtest/gtest.h>

#include "display/sdl/VideoDrivers.h"

namespace tess::display {
namespace {

TEST(VideoDrivers, HeadlessDriversAreTakenOnlyWhenNamed) {
  struct Case {
    const char* driver;
    bool headless;
    // Comma-separated driver names as in SDL_VIDEODRIVER; nullptr stands for unset, tested apart
    // from the empty string.
    const char* requested;
    bool named;
  };
  // A name must match a whole list entry, ignoring case and surrounding spaces: "x11, offscreen "
  // names offscreen, "offscreenx" does not.
  const Case cases[] = {
      {"offscreen", true, nullptr, false},
      {"dummy", true, nullptr, false},
      {"x11", false, nullptr, false},
      {"wayland", false, "x11", false},
      {"offscreen", true, "offscreen", true},
      {"dummy", true, "DUMMY", true},
      {"offscreen", true, "x11,offscreen", true},
      {"offscreen", true, "x11, offscreen ", true},
      {"offscreen", true, "x11", false},
      {"dummy", true, "", false},
      {"offscreen", true, "offscreenx", false},
  };
  for (const Case& c : cases) {
    // A null `requested` is replaced here because appending a null pointer to a std::string is
    // undefined.
    SCOPED_TRACE(std::string(c.driver) + " / " + (c.requested ? c.requested : "(unset)"));
    // Depends on the driver alone, so offscreen stays headless even when requested.
    EXPECT_EQ(IsHeadlessVideoDriver(c.driver), c.headless);
    EXPECT_EQ(VideoDriverNamed(c.requested, c.driver), c.named);
  }
}

}  // namespace
}  // namespace tess::display

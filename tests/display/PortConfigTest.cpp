/*
 * Checks how the window and drawing set-up is derived from two inputs: the facts about the
 * desktop, and the optional variables that override them. ConfigurePort combines both into a
 * depth, a presentation mode, a window rectangle and its styles; ChooseSurfaceSize then takes that
 * result to settle the size and depth of the drawing surface. Tests start from one common desktop
 * and change only what they are about, so a differing result can be traced to that change. No
 * window is created.
 */
#include <gtest/gtest.h>

#include "display/PortConfig.h"

namespace tess::display {
namespace {

// The caller's rectangle, the work area and the screen all differ in size, so an expected window
// shows which of them it was taken from.
PortInputs Desktop(int depth) {
  PortInputs in;
  in.desktopDepth = depth;
  in.screenWidth = 1920;
  in.screenHeight = 1080;
  in.callerRect = {0, 0, 608, 544};
  in.workArea = {0, 0, 1920, 1040};
  return in;
}

// Every Windows since 8 offers only 32-bit desktops: there the program keeps its window and its
// 16-bit image, converted when drawn, instead of going full screen at 8 bits, which the colour
// check refuses.
TEST(PortConfig, ADesktopOfMoreThanSixteenBitsStaysWindowedAtSixteen) {
  for (int desktop : {24, 32}) {
    const PortConfig config = ConfigurePort(Desktop(desktop), {});
    EXPECT_EQ(config.requestedDepth, 16) << desktop;
    EXPECT_EQ(config.mode, PresentationMode::Windowed) << desktop;
    EXPECT_TRUE(config.convertsImage) << desktop;
    EXPECT_EQ(config.window, (PortRect{0, 0, 608, 544})) << desktop;
    EXPECT_EQ(config.style, kWsOverlappedWindow) << desktop;
    EXPECT_EQ(config.exStyle, 0u) << desktop;
    // A zero mode size selects the logical screen. The requested depth of 16 must win over the
    // desktop's own depth passed as the last argument.
    EXPECT_EQ(ChooseSurfaceSize(config, 0, 0, desktop).depth, 16) << desktop;
  }
  EXPECT_FALSE(ConfigurePort(Desktop(16), {}).convertsImage);
}

// FULLSCREEN still asks for the full screen, at 8 bits as before, which the colour check refuses.
TEST(PortConfig, FullScreenOnAThirtyTwoBitDesktopGoesFullScreenAtEightBits) {
  PortVariables vars;
  vars.fullScreen = "1";
  const PortConfig config = ConfigurePort(Desktop(32), vars);
  EXPECT_EQ(config.requestedDepth, 8);
  EXPECT_EQ(config.mode, PresentationMode::FullScreen);
  EXPECT_EQ(config.window, (PortRect{0, 0, 1920, 1080}));
  EXPECT_EQ(config.style, kWsPopupVisible);
  EXPECT_EQ(config.exStyle, kWsExTopmost);
  EXPECT_EQ(ChooseSurfaceSize(config, 0, 0, 32).depth, 8);
}

// The window's own variables keep their rules on a 32-bit desktop.
TEST(PortConfig, WindowVariablesOnAThirtyTwoBitDesktop) {
  PortVariables vars;
  vars.fullScreenWin = "1";
  vars.width = "1024";
  const PortConfig config = ConfigurePort(Desktop(32), vars);
  EXPECT_EQ(config.mode, PresentationMode::Windowed);
  EXPECT_EQ(config.style, kWsPopup);
  EXPECT_EQ(config.exStyle, kWsExAppWindow);
  // The width variable replaces only the width; the height of 544 still comes from the caller's
  // rectangle.
  EXPECT_EQ(config.window, (PortRect{0, 0, 1024, 544}));
}

TEST(PortConfig, DepthRequestsAndTheirPresentation) {
  struct Case {
    int desktop;
    const char* pixBits;
    int depth;
    PresentationMode mode;
  };
  // An explicit depth that differs from the desktop's goes full screen, and one that equals it
  // stays in a window. So on a 32-bit desktop "16" and an unset variable both give depth 16 but
  // different modes. Depth 0 means no request, which leaves the desktop's depth in use.
  const Case cases[] = {
      {16, nullptr, 0, PresentationMode::Windowed},
      {16, "16", 16, PresentationMode::Windowed},
      {32, "16", 16, PresentationMode::FullScreen},
      {16, "8", 8, PresentationMode::FullScreen},
      {8, "8", 8, PresentationMode::Windowed},
      {16, "24", 0, PresentationMode::Windowed},  // other values are ignored
      {16, "16x", 0, PresentationMode::Windowed},
      {32, "", 16, PresentationMode::Windowed},  // as unset
  };
  for (const Case& c : cases) {
    PortVariables vars;
    // A null entry leaves the variable unset, which the table keeps apart from one set to the
    // empty string.
    if (c.pixBits != nullptr) {
      vars.pixBits = c.pixBits;
    }
    const PortConfig config = ConfigurePort(Desktop(c.desktop), vars);
    EXPECT_EQ(config.requestedDepth, c.depth) << c.desktop << " " << (c.pixBits ? c.pixBits : "-");
    EXPECT_EQ(config.mode, c.mode) << c.desktop << " " << (c.pixBits ? c.pixBits : "-");
  }
}

TEST(PortConfig, SystemMemoryOverridesEveryFullScreenRequest) {
  PortVariables vars;
  vars.fullScreen = "1";
  // Being set is enough here, even to the empty string, whereas an empty depth variable counts as
  // unset.
  vars.systemMemory = "";
  vars.pixBits = "16";
  const PortConfig config = ConfigurePort(Desktop(32), vars);
  EXPECT_EQ(config.mode, PresentationMode::SystemMemory);
  EXPECT_EQ(config.requestedDepth, 16);
  EXPECT_EQ(config.window, (PortRect{0, 0, 608, 544}));  // no full-screen rectangle
  EXPECT_EQ(config.style, kWsOverlappedWindow);
}

TEST(PortConfig, SystemMemoryAlsoOverridesTheEightBitFallback) {
  PortVariables vars;
  vars.systemMemory = "1";
  // The same desktop without this variable gets 16 bits in a window. With system memory chosen,
  // the depth falls to 8 while the mode stays SystemMemory.
  const PortConfig config = ConfigurePort(Desktop(32), vars);
  EXPECT_EQ(config.requestedDepth, 8);
  EXPECT_EQ(config.mode, PresentationMode::SystemMemory);
}

TEST(PortConfig, FullScreenOnlyWhenOne) {
  // Only the exact text "1" switches to full screen. The desktop is 16 bits deep and no depth is
  // requested, so nothing else could cause that mode.
  for (auto [value, full] : {std::pair{"1", true}, {"0", false}, {"yes", false}, {"", false}}) {
    PortVariables vars;
    vars.fullScreen = value;
    EXPECT_EQ(ConfigurePort(Desktop(16), vars).mode == PresentationMode::FullScreen, full) << value;
  }
}

TEST(PortConfig, WindowStylesInWindowedMode) {
  // With both variables set, fullScreenWinB decides the style and the window gets its thick frame.
  PortVariables both;
  both.fullScreenWinB = "1";
  both.fullScreenWin = "1";
  PortConfig config = ConfigurePort(Desktop(16), both);
  EXPECT_EQ(config.style, kWsPopupThickFrame);
  EXPECT_EQ(config.exStyle, kWsExAppWindow);

  PortVariables popup;
  popup.fullScreenWin = "1";
  config = ConfigurePort(Desktop(16), popup);
  EXPECT_EQ(config.style, kWsPopup);
  EXPECT_EQ(config.exStyle, kWsExAppWindow);

  // Full screen sets its own style whatever these say.
  popup.fullScreen = "1";
  config = ConfigurePort(Desktop(16), popup);
  EXPECT_EQ(config.style, kWsPopupVisible);
  EXPECT_EQ(config.exStyle, kWsExTopmost);
}

TEST(PortConfig, WidthAndHeightWithinTheirRanges) {
  struct Case {
    const char* width;
    const char* height;
    int logicalWidth;
    int logicalHeight;
    PortRect window;
  };
  // Width and height are judged separately. 320 and 200 are accepted while 300 and 199 are not,
  // and 9999 passes where 10000 fails. A refused or unreadable value leaves the logical size at
  // the screen's and the window at the caller's rectangle, as if the variable were unset.
  const Case cases[] = {
      {"300", nullptr, 1920, 1080, {0, 0, 608, 544}},
      {"1024", nullptr, 1024, 1080, {0, 0, 1024, 544}},
      {"320", "200", 320, 200, {0, 0, 320, 200}},
      {"9999", "9999", 9999, 9999, {0, 0, 9999, 9999}},
      {"10000", "199", 1920, 1080, {0, 0, 608, 544}},
      {"abc", "-5", 1920, 1080, {0, 0, 608, 544}},
  };
  for (const Case& c : cases) {
    PortVariables vars;
    if (c.width != nullptr) {
      vars.width = c.width;
    }
    if (c.height != nullptr) {
      vars.height = c.height;
    }
    const PortConfig config = ConfigurePort(Desktop(16), vars);
    EXPECT_EQ(config.logicalWidth, c.logicalWidth) << c.width;
    EXPECT_EQ(config.logicalHeight, c.logicalHeight) << c.width;
    EXPECT_EQ(config.window, c.window) << c.width;
  }
}

TEST(PortConfig, AnEmptyCallerRectangleTakesTheWorkArea) {
  PortInputs in = Desktop(16);
  // Left and right are both 5, so the rectangle has no width although it has a height. That counts
  // as empty, and the whole work area replaces it, not just the missing dimension.
  in.callerRect = {5, 5, 5, 400};
  EXPECT_EQ(ConfigurePort(in, {}).window, (PortRect{0, 0, 1920, 1040}));
}

TEST(PortConfig, FullScreenRectangleUsesTheLogicalSize) {
  PortVariables vars;
  vars.fullScreen = "1";
  vars.width = "1024";
  vars.height = "768";
  // Without the two variables this rectangle would be the 1920 by 1080 screen. The caller's
  // rectangle plays no part in full screen.
  EXPECT_EQ(ConfigurePort(Desktop(16), vars).window, (PortRect{0, 0, 1024, 768}));
}

TEST(PortConfig, UseGdiWithAnyValue) {
  EXPECT_FALSE(ConfigurePort(Desktop(16), {}).gdiRefresh);
  PortVariables vars;
  // As with system memory, the presence of the variable counts, not its text.
  vars.useGdi = "";
  EXPECT_TRUE(ConfigurePort(Desktop(16), vars).gdiRefresh);
}

TEST(PortConfig, SurfaceSizeFromTheModeWordOrTheLogicalScreen) {
  const PortConfig config = ConfigurePort(Desktop(16), {});
  // A mode width of 0 means no mode was given, so the height of 480 is ignored too and both
  // dimensions come from the logical screen. No depth was requested, so the last argument supplies
  // the 16.
  const SurfaceSize logical = ChooseSurfaceSize(config, 0, 480, 16);
  EXPECT_EQ(logical.width, 1920);
  EXPECT_EQ(logical.height, 1080);
  EXPECT_EQ(logical.depth, 16);
  const SurfaceSize mode = ChooseSurfaceSize(config, 640, 480, 16);
  EXPECT_EQ(mode.width, 640);
  EXPECT_EQ(mode.height, 480);
}

}  // namespace
}  // namespace tess::display

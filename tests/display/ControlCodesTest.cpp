/*
 * Checks the display's small decision functions without opening a window: a numeric control code
 * plus a context of flags gives an action, and further functions give the confinement rectangle,
 * the system cursor, the grab plan and the shift-state byte. The functions are called with plain
 * values and judged by what they return, so the tests need no set-up and can run in any order.
 * Most of them walk a table of cases and print the code or shape that failed.
 */
#include <gtest/gtest.h>

#include "display/ddraw/ControlCodes.h"
#include "display/ddraw/ShiftState.h"

namespace tess::display {
namespace {

TEST(ControlCodes, EachCodeInEachState) {
  using A = ControlAction;
  using M = PresentationMode;
  struct Case {
    int code;
    bool mouseOn;
    M mode;
    bool active;
    A action;
  };
  // Code 6 needs the mouse on, while code 7 gives its action with the mouse off. Code 16 does
  // nothing in a window and minimises in the other two modes. Code 18 needs both the mouse and an
  // active window, so each of the two is switched off once. Codes 19 and -1 show that numbers
  // outside the known ones end in Nothing.
  const Case cases[] = {
      {0, false, M::Windowed, false, A::Start},
      {1, true, M::Windowed, true, A::Stop},
      {2, false, M::Windowed, false, A::MouseOn},
      {3, true, M::Windowed, false, A::MouseOff},
      {4, false, M::Windowed, false, A::QueryMouse},
      {6, true, M::Windowed, false, A::SetShape},
      {6, false, M::Windowed, true, A::Nothing},
      {7, false, M::Windowed, false, A::CopyShape},
      {8, false, M::Windowed, false, A::SoundOn},
      {9, false, M::Windowed, false, A::SoundOff},
      {10, false, M::Windowed, false, A::QuerySound},
      {12, true, M::FullScreen, true, A::Nothing},
      {13, true, M::FullScreen, true, A::Nothing},
      {14, true, M::Windowed, true, A::ReleaseMouse},
      {15, true, M::Windowed, true, A::GrabMouse},
      {16, true, M::Windowed, true, A::Nothing},
      {16, true, M::FullScreen, true, A::Minimise},
      {16, true, M::SystemMemory, true, A::Minimise},
      {17, true, M::Windowed, true, A::Activate},
      {17, true, M::FullScreen, false, A::RestoreAndActivate},
      {18, true, M::Windowed, true, A::MoveCursor},
      {18, true, M::Windowed, false, A::Nothing},
      {18, false, M::Windowed, true, A::Nothing},
      {19, true, M::Windowed, true, A::Nothing},
      {-1, true, M::Windowed, true, A::Nothing},
  };
  for (const Case& c : cases) {
    // A new context for each case keeps the fields the table doesn't set at their defaults. Codes
    // 5 and 11 depend on such fields and have tests of their own below.
    ControlContext context;
    context.mouseOn = c.mouseOn;
    context.mode = c.mode;
    context.active = c.active;
    EXPECT_EQ(ControlActionFor(c.code, context), c.action) << c.code;
  }
}

TEST(ControlCodes, ConfinementNeedsTheMouseAndReleasesOnANullRectangle) {
  ControlContext context;
  context.rectangleGiven = true;
  // A rectangle alone is not enough: the mouse is off in a default context, and that is tested
  // before the rectangle counts.
  EXPECT_EQ(ControlActionFor(5, context), ControlAction::Nothing);
  context.mouseOn = true;
  EXPECT_EQ(ControlActionFor(5, context), ControlAction::Confine);
  context.rectangleGiven = false;
  EXPECT_EQ(ControlActionFor(5, context), ControlAction::ReleaseConfinement);
}

TEST(ControlCodes, DiscardOnlyWhenTheSettingsAskForIt) {
  ControlContext context;
  EXPECT_EQ(ControlActionFor(11, context), ControlAction::Nothing);
  context.discardAllowed = true;
  EXPECT_EQ(ControlActionFor(11, context), ControlAction::DiscardInput);
}

TEST(ControlCodes, ConfinementIsInScreenCoordinatesThreePixelsInside) {
  // The origin is added to all four edges and 3 is taken from the right and bottom only: 100 + 640
  // - 3 = 737 and 50 + 480 - 3 = 527. Left and top are not moved inwards.
  EXPECT_EQ(ConfinementRect({0, 0, 640, 480}, 100, 50), (PortRect{100, 50, 737, 527}));
  // The last two numbers are edges, not a width and height: with no origin, 30 becomes 27 and 40
  // becomes 37, whatever the left and top are.
  EXPECT_EQ(ConfinementRect({10, 20, 30, 40}, 0, 0), (PortRect{10, 20, 27, 37}));
}

TEST(ControlCodes, ShapesAndTheirSystemCursors) {
  const std::pair<CursorShape, SystemCursor> cases[] = {
      {CursorShape::SizeWestEast, SystemCursor::SizeWE},
      {CursorShape::SizeNorthSouth, SystemCursor::SizeNS},
      {CursorShape::SizeNwSe, SystemCursor::SizeNWSE},
      {CursorShape::SizeNeSw, SystemCursor::SizeNESW},
      {CursorShape::Move, SystemCursor::SizeAll},
      {CursorShape::Text, SystemCursor::IBeam},
      {CursorShape::Arrow, SystemCursor::Arrow},
  };
  for (auto [shape, cursor] : cases) {
    EXPECT_EQ(SystemCursorFor(shape), cursor) << static_cast<int>(shape);
  }
}

TEST(ControlCodes, GrabMovesTheCursorToTheClipCentreUnlessWinVncRuns) {
  // The clip is 1024 by 768, so its centre is (512, 384). The cursor starts at (300, 200), which
  // makes the offsets -212 and -184; adding them to the target must give the old position back.
  const GrabPlan plan = PlanGrab(300, 200, {0, 0, 1024, 768}, false);
  EXPECT_TRUE(plan.moveCursor);
  EXPECT_EQ(plan.targetX, 512);
  EXPECT_EQ(plan.targetY, 384);
  // The position the toolkit sees stays where the operator left the cursor.
  EXPECT_EQ(plan.targetX + plan.offsetX, 300);
  EXPECT_EQ(plan.targetY + plan.offsetY, 200);

  // When the cursor isn't moved the offsets must be zero, or the reported position would be
  // shifted by a jump that never took place.
  const GrabPlan remote = PlanGrab(300, 200, {0, 0, 1024, 768}, true);
  EXPECT_FALSE(remote.moveCursor);
  EXPECT_EQ(remote.offsetX, 0);
  EXPECT_EQ(remote.offsetY, 0);
}

TEST(ShiftState, BitsOfThePcKeyboardFlags) {
  struct Case {
    KeyStates states;
    uint8_t byte;
  };
  KeyStates right;
  right.rightShift = true;
  KeyStates left;
  left.leftShift = true;
  KeyStates ctrlAlt;
  ctrlAlt.ctrl = true;
  ctrlAlt.alt = true;
  KeyStates locks;
  locks.scrollLock = true;
  locks.numLock = true;
  locks.capsLock = true;
  locks.insert = true;
  // Each shift key has a bit of its own, Ctrl and Alt together give 0x0C, and the four lock states
  // fill the high half of the byte.
  const Case cases[] = {
      {KeyStates{}, 0x00}, {right, 0x01}, {left, 0x02}, {ctrlAlt, 0x0C}, {locks, 0xF0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftStateByte(c.states), c.byte);
  }
  // The sum 0xF0 would stay the same if two lock bits changed places, so Num Lock is also tested
  // alone to pin it to 0x20.
  KeyStates numOnly;
  numOnly.numLock = true;
  EXPECT_EQ(ShiftStateByte(numOnly), 0x20);
}

}  // namespace
}  // namespace tess::display

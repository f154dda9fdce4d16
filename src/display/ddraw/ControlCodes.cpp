/*
 * Holds the port's decisions as pure functions: a code, shape or position goes in with the state
 * it depends on, and an action, cursor, rectangle or plan comes out. Nothing is kept between calls
 * and nothing is carried out here; that is up to the caller.
 */
#include "display/ddraw/ControlCodes.h"

namespace tess::display {

ControlAction ControlActionFor(int code, const ControlContext& context) {
  // SystemMemory counts as not windowed, so codes 16 and 17 treat it just like FullScreen.
  const bool windowed = context.mode == PresentationMode::Windowed;
  switch (code) {
    case 0:
      return ControlAction::Start;
    case 1:
      return ControlAction::Stop;
    case 2:
      return ControlAction::MouseOn;
    case 3:
      return ControlAction::MouseOff;
    case 4:
      return ControlAction::QueryMouse;
    case 5:
      // With the mouse off, a call without a rectangle does not release the confinement either.
      if (!context.mouseOn) {
        return ControlAction::Nothing;
      }
      return context.rectangleGiven ? ControlAction::Confine : ControlAction::ReleaseConfinement;
    case 6:
      return context.mouseOn ? ControlAction::SetShape : ControlAction::Nothing;
    case 7:
      return ControlAction::CopyShape;
    case 8:
      return ControlAction::SoundOn;
    case 9:
      return ControlAction::SoundOff;
    case 10:
      return ControlAction::QuerySound;
    case 11:
      return context.discardAllowed ? ControlAction::DiscardInput : ControlAction::Nothing;
    case 14:
      return ControlAction::ReleaseMouse;
    case 15:
      return ControlAction::GrabMouse;
    case 16:
      return windowed ? ControlAction::Nothing : ControlAction::Minimise;
    case 17:
      return windowed ? ControlAction::Activate : ControlAction::RestoreAndActivate;
    case 18:
      return context.mouseOn && context.active ? ControlAction::MoveCursor : ControlAction::Nothing;
    // Codes 12 and 13 end like any unknown number.
    case 12:
    case 13:
    default:
      return ControlAction::Nothing;
  }
}

// Shifts the client rectangle by the origin and takes 3 off the right and bottom edges: a client
// of 0, 0, 640, 480 at origin 100, 50 gives 100, 50, 737, 527.
PortRect ConfinementRect(const PortRect& client, int originX, int originY) {
  return PortRect{client.left + originX, client.top + originY, client.right + originX - 3,
                  client.bottom + originY - 3};
}

SystemCursor SystemCursorFor(CursorShape shape) {
  switch (shape) {
    case CursorShape::SizeWestEast:
      return SystemCursor::SizeWE;
    case CursorShape::SizeNorthSouth:
      return SystemCursor::SizeNS;
    case CursorShape::SizeNwSe:
      return SystemCursor::SizeNWSE;
    case CursorShape::SizeNeSw:
      return SystemCursor::SizeNESW;
    case CursorShape::Move:
      return SystemCursor::SizeAll;
    case CursorShape::Text:
      return SystemCursor::IBeam;
    // A shape without a case of its own also gets the arrow.
    case CursorShape::Arrow:
    default:
      return SystemCursor::Arrow;
  }
}

// Aims at the middle of the clip and keeps the way back as an offset: cursor 100, 50 in a clip of
// 0, 0, 640, 480 gives target 320, 240 and offset -220, -190. Target plus offset is the old
// position, even when halving an odd sum drops the remainder.
GrabPlan PlanGrab(int cursorX, int cursorY, const PortRect& clip, bool winVncRunning) {
  GrabPlan plan;
  // Here the plan goes back with its default values, and no target or offset is worked out.
  if (winVncRunning) {
    return plan;
  }
  plan.moveCursor = true;
  plan.targetX = (clip.left + clip.right) / 2;
  plan.targetY = (clip.top + clip.bottom) / 2;
  plan.offsetX = cursorX - plan.targetX;
  plan.offsetY = cursorY - plan.targetY;
  return plan;
}

}  // namespace tess::display

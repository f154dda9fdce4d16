// The display port's hardware control codes: start and stop, the mouse and its cursors,
// confinement and grabbing, sound on and off, the window's state. ControlCodes.h decides what a
// code does; this carries it out.
#include <cstdint>

#include "display/Sound.h"
#include "display/ddraw/win32/DirectDrawBackend.h"

namespace tess::display {
namespace {

// SystemCursor order.
const LPCSTR kCursorNames[7] = {IDC_ARROW,    IDC_IBEAM,    IDC_SIZEWE, IDC_SIZENS,
                                IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL};

// Opening, unlike creating, succeeds only if some process already holds the mutex. The handle is
// closed at once because its existence is the whole answer.
bool WinVncRunning() {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kWinVncMutex);
  if (mutex == nullptr) {
    return false;
  }
  CloseHandle(mutex);
  return true;
}

}  // namespace

// The argument's meaning depends on the action: a RECT pointer for confining, a POINT pointer for
// moving the cursor, a shape number for SetShape. ControlActionFor chooses the action from the
// code and the current state. Queries answer with their value, other actions with 1, and a code
// that leads to nothing with 0.
int DirectDrawBackend::HardwareControl(int code, intptr_t argument) {
  ControlContext context;
  context.mouseOn = mouseOn_;
  context.mode = config_.mode;
  context.active = active_;
  context.rectangleGiven = argument != 0;
  switch (ControlActionFor(code, context)) {
    case ControlAction::Start:
      // A critical section must not be initialised twice or deleted while uninitialised; started_
      // keeps the two calls paired when Start or Stop is repeated.
      if (!started_) {
        InitializeCriticalSection(&lock_);
        started_ = true;
      }
      // The multimedia library is loaded now, so a machine without it is known at start.
      StartSoundService();
      soundOn_ = true;
      mouseOn_ = false;
      return 1;
    case ControlAction::Stop:
      if (started_) {
        DeleteCriticalSection(&lock_);
        started_ = false;
      }
      soundOn_ = false;
      return 1;
    case ControlAction::MouseOn:
      MouseOn();
      return 1;
    case ControlAction::MouseOff:
      MouseOff();
      return 1;
    case ControlAction::QueryMouse:
      return mouseOn_ ? 1 : 0;
    case ControlAction::Confine:
      Confine(reinterpret_cast<const RECT*>(argument));
      return 1;
    case ControlAction::ReleaseConfinement:
      Confine(nullptr);
      return 1;
    case ControlAction::SetShape:
      SetShape(static_cast<CursorShape>(argument));
      return 1;
    case ControlAction::CopyShape:
      return static_cast<int>(shape_);
    case ControlAction::SoundOn:
      soundOn_ = true;
      return 1;
    case ControlAction::SoundOff:
      soundOn_ = false;
      return 1;
    case ControlAction::QuerySound:
      return soundOn_ ? 1 : 0;
    case ControlAction::DiscardInput: {
      // Input waits in two places: events already translated in ready_, and messages still in the
      // window's queue. Both are emptied, but only key and mouse messages are removed, so paint
      // and timer messages are still handled later.
      ready_.clear();
      MSG message;
      while (window_ != nullptr &&
             (PeekMessageA(&message, window_, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
              PeekMessageA(&message, window_, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))) {
      }
      return 1;
    }
    case ControlAction::ReleaseMouse:
      ReleaseMouse();
      return 1;
    case ControlAction::GrabMouse:
      GrabMouse();
      return 1;
    case ControlAction::Minimise:
      ShowWindow(window_, SW_MINIMIZE);
      return 1;
    case ControlAction::RestoreAndActivate:
      ShowWindow(window_, SW_RESTORE);
      SetForegroundWindow(window_);
      return 1;
    case ControlAction::Activate:
      SetForegroundWindow(window_);
      return 1;
    case ControlAction::MoveCursor:
      MoveCursor(reinterpret_cast<const POINT*>(argument));
      return 1;
    case ControlAction::Nothing:
    default:
      return 0;
  }
}

// Fills the table SetShape picks from. These are shared system cursors, which need no destroying.
void DirectDrawBackend::MouseOn() {
  for (int i = 0; i < 7; ++i) {
    cursors_[i] = LoadCursorA(nullptr, kCursorNames[i]);
  }
  shape_ = CursorShape::Arrow;
  SetCursor(cursors_[0]);
  // The clip rectangle in force now is kept: MouseOff puts it back, and GrabMouse plans with it.
  GetClipCursor(&rememberedClip_);
  mouseOn_ = true;
}

void DirectDrawBackend::MouseOff() {
  ClipCursor(&rememberedClip_);
  mouseOn_ = false;
}

// Null lifts both the capture and the clip. Otherwise the client rectangle is turned into screen
// coordinates, which ClipCursor expects.
void DirectDrawBackend::Confine(const RECT* client) {
  if (client == nullptr) {
    ReleaseCapture();
    ClipCursor(nullptr);
    return;
  }
  // Brings origin_ up to date first; a window moved since the last refresh would otherwise be
  // confined at its old place.
  RefreshWindowPlace();
  const PortRect screen = ConfinementRect(
      PortRect{client->left, client->top, client->right, client->bottom}, origin_.x, origin_.y);
  const RECT clip{screen.left, screen.top, screen.right, screen.bottom};
  ClipCursor(&clip);
  SetCapture(GetActiveWindow());
}

void DirectDrawBackend::SetShape(CursorShape shape) {
  shape_ = shape;
  const HCURSOR cursor = cursors_[static_cast<int>(SystemCursorFor(shape))];
  // The table is empty until MouseOn has run. Passing null to SetCursor would hide the pointer, so
  // the old cursor stays, while shape_ still records the request.
  if (cursor != nullptr) {
    SetCursor(cursor);
  }
}

void DirectDrawBackend::GrabMouse() {
  SetCapture(GetActiveWindow());
  // Read before the pointer is moved below, so that ReleaseMouse can return it to where the
  // operator left it.
  GetCursorPos(&grabbedAt_);
  // ShowCursor counts its calls instead of setting a state. The flag makes repeated grabs hide the
  // cursor once, so the single ShowCursor(TRUE) in ReleaseMouse brings it back.
  if (!systemCursorHidden_) {
    ShowCursor(FALSE);
    systemCursorHidden_ = true;
  }
  const GrabPlan plan = PlanGrab(grabbedAt_.x, grabbedAt_.y,
                                 PortRect{rememberedClip_.left, rememberedClip_.top,
                                          rememberedClip_.right, rememberedClip_.bottom},
                                 WinVncRunning());
  if (plan.moveCursor) {
    SetCursorPos(plan.targetX, plan.targetY);
  }
  offset_ = POINT{plan.offsetX, plan.offsetY};
  grabbed_ = true;
}

// May be called without a grab: the pointer then stays where it is, and only the capture and the
// offset are cleared.
void DirectDrawBackend::ReleaseMouse() {
  if (grabbed_) {
    SetCursorPos(grabbedAt_.x, grabbedAt_.y);
  }
  if (systemCursorHidden_) {
    ShowCursor(TRUE);
    systemCursorHidden_ = false;
  }
  ReleaseCapture();
  grabbed_ = false;
  offset_ = POINT{0, 0};
}

void DirectDrawBackend::MoveCursor(const POINT* client) {
  if (client == nullptr || window_ == nullptr) {
    return;
  }
  // ClientToScreen rewrites the point in place, so it works on a copy. With the client area at
  // (100, 200), the point (10, 20) becomes (110, 220).
  POINT screen = *client;
  ClientToScreen(window_, &screen);
  SetCursorPos(screen.x, screen.y);
}

}  // namespace tess::display

// The Windows window's hardware control codes (0-18): what each code does in the port's present
// state. Pure, so each decision is tested without a window; the window carries them out.
#pragma once

#include "display/PortConfig.h"

namespace tess::display {

enum class ControlAction {
  Nothing,
  Start,               // 0: sound on, mouse off
  Stop,                // 1
  MouseOn,             // 2: load the cursors, show the arrow, remember the clip, hide the system's
  MouseOff,            // 3: restore the remembered clip rectangle
  QueryMouse,          // 4
  Confine,             // 5 with a rectangle: clip the cursor to it and capture the mouse
  ReleaseConfinement,  // 5 with none: release the capture and the clip
  SetShape,            // 6
  CopyShape,           // 7
  SoundOn,             // 8
  SoundOff,            // 9
  QuerySound,          // 10
  DiscardInput,        // 11, when the toolkit's settings ask for it
  ReleaseMouse,        // 14: cursor back where it was, shown, capture released
  GrabMouse,           // 15
  Minimise,            // 16 outside windowed mode
  RestoreAndActivate,  // 17 outside windowed mode
  Activate,            // 17 in windowed mode
  MoveCursor,          // 18 with the mouse on and the application active
};

struct ControlContext {
  bool mouseOn = false;
  PresentationMode mode = PresentationMode::Windowed;
  bool active = false;          // the application-active flag
  bool discardAllowed = false;  // the toolkit's settings ask for pending input to be dropped
  bool rectangleGiven = false;  // code 5: a rectangle, not a null one
};

ControlAction ControlActionFor(int code, const ControlContext& context);

// Code 5: a rectangle in client coordinates -> the screen rectangle the cursor is confined to,
// its right and bottom edges 3 pixels inside.
PortRect ConfinementRect(const PortRect& client, int originX, int originY);

// The toolkit's cursor shapes and the system cursor each is shown with (code 6).
enum class CursorShape { Arrow, SizeWestEast, SizeNorthSouth, SizeNwSe, SizeNeSw, Move, Text };
enum class SystemCursor { Arrow, IBeam, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll };
SystemCursor SystemCursorFor(CursorShape shape);

// Code 15. Without a WinVNC server the cursor is moved to the centre of the remembered clip
// rectangle and the difference kept as the relative-motion offset, which is added to every
// position while the mouse is grabbed; with one (its instance mutex exists) the cursor stays.
struct GrabPlan {
  bool moveCursor = false;
  int targetX = 0;
  int targetY = 0;
  int offsetX = 0;
  int offsetY = 0;
};
GrabPlan PlanGrab(int cursorX, int cursorY, const PortRect& clip, bool winVncRunning);

// The mutex whose existence tells that a WinVNC server runs.
inline constexpr const char* kWinVncMutex = "WinVNC_Win32_Instance_Mutex";

}  // namespace tess::display

// The Windows window: one top-level window shown through DirectDraw, in a window on the desktop
// (the default), full screen or from system memory as the port's variables ask (PortConfig.h),
// with the keyboard, mouse, cursor, timer and sound services of the display port.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "display/Backend.h"
#include "display/PortConfig.h"
#include "display/Settings.h"
#include "display/ddraw/ControlCodes.h"
#include "display/ddraw/win32/DirectDrawSurfaces.h"

namespace tess::display {

class DirectDrawBackend : public Backend {
 public:
  explicit DirectDrawBackend(const DisplaySettings& settings);
  ~DirectDrawBackend() override;

  bool Open(const ScreenRequest& request) override;
  int ColourBits() const override { return colourBits_; }
  bool HasMouse() const override { return mouseOn_; }
  void Present(const Frame& frame) override;
  Event WaitEvent() override;
  bool PollEvent(Event& out) override;
  void Close() override;
  bool FullScreen() const override { return config_.mode == PresentationMode::FullScreen; }
  void Sound(int frequency, int duration) override;

  // The port's other services.
  int HardwareControl(int code, intptr_t argument);
  static unsigned TimeHundredths();             // the tick count in hundredths of a second
  static void SleepHundredths(unsigned count);  // alertable
  static uint8_t ShiftState();                  // the PC BIOS keyboard flags

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool RegisterWindowClass();
  PortInputs MeasureDesktop(const ScreenRequest& request, uint32_t style, uint32_t exStyle) const;
  bool CreatePortWindow(const std::string& title);
  void FailSetUp(const std::string& title);
  // Takes one message: keys through the key table, the rest dispatched. False on WM_QUIT.
  bool Pump(const MSG& message);
  void PushKey(uint16_t code);
  void PushMouse(LPARAM position, WPARAM buttons, bool keepButtons);
  void RefreshWindowPlace();
  void PaintAll();
  void PaintClient(HDC dc);
  void ImageLost();

  // Control codes' actions.
  void MouseOn();
  void MouseOff();
  void Confine(const RECT* client);
  void SetShape(CursorShape shape);
  void GrabMouse();
  void ReleaseMouse();
  void MoveCursor(const POINT* client);

  DisplaySettings settings_;
  PortConfig config_;
  SurfaceSize surface_;
  std::string className_;
  std::string programDirectory_;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  bool classRegistered_ = false;
  int colourBits_ = 16;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  std::vector<uint16_t> image_;  // the last frame, for repaints and after a lost surface
  POINT origin_{0, 0};           // the client area's top-left in screen coordinates
  RECT client_{0, 0, 0, 0};      // the client area in screen coordinates
  bool active_ = false;
  std::deque<Event> ready_;
  uint8_t buttons_ = 0;

  // Hardware control state.
  bool started_ = false;
  CRITICAL_SECTION lock_;
  bool soundOn_ = false;
  bool mouseOn_ = false;
  HCURSOR cursors_[7] = {};
  CursorShape shape_ = CursorShape::Arrow;
  RECT rememberedClip_{0, 0, 0, 0};
  bool grabbed_ = false;
  POINT grabbedAt_{0, 0};
  POINT offset_{0, 0};
  bool systemCursorHidden_ = false;

  DirectDrawSurfaces surfaces_;
};

}  // namespace tess::display

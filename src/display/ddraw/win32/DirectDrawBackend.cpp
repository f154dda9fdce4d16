/*
 * Runs the port's window from set-up to tear-down. Open measures the desktop, settles the
 * configuration, then creates the window and its surfaces; Close undoes this. A picture enters
 * through Present, which keeps a copy in image_, draws it to the surfaces and paints the client
 * area; later repaints start from the same stored picture. Input travels from the message queue
 * through Pump, which turns key presses into codes, and through Handle, which takes characters and
 * the mouse. Both append to ready_, which WaitEvent and PollEvent empty in order of arrival.
 */
#include "display/ddraw/win32/DirectDrawBackend.h"

#include <windowsx.h>

#include <cstdio>

#include "display/CodePage437.h"
#include "display/KeyNames.h"
#include "display/Sound.h"
#include "display/ddraw/KeyTable.h"
#include "display/ddraw/ShiftState.h"
#include "platform/Process.h"
#include "platform/RunEnd.h"

namespace tess::display {
namespace {

constexpr int kRestoreCommand = 9;  // SW_RESTORE
constexpr int kMinimumTrackWidth = 100;
constexpr int kMinimumTrackHeight = 50;

// The program's texts are code page 437; the window's title is in the ANSI code page.
std::string AnsiTitle(const std::string& cp437) {
  std::wstring wide;
  for (const char c : cp437) {
    // The cast to an unsigned byte matters where char is signed: codes from 128 up would otherwise
    // turn negative. A code point above 0xFFFF would need two UTF-16 units, so it becomes a
    // question mark.
    const char32_t point = Cp437ToUnicode(static_cast<uint8_t>(c));
    wide.push_back(point <= 0xFFFF ? static_cast<wchar_t>(point) : L'?');
  }
  // WideCharToMultiByte treats a length of 0 as an error, so an empty text returns early.
  if (wide.empty()) {
    return {};
  }
  // The first call only measures. The length is passed explicitly, so no terminating zero is
  // counted or written and the string holds just the text.
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, "?", nullptr);
  std::string ansi(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), size, "?",
                      nullptr);
  return ansi;
}

// Translates the message's button flags to bits 1 for left, 2 for right and 4 for middle; left and
// middle together give 5.
uint8_t ButtonsOf(WPARAM keys) {
  uint8_t buttons = 0;
  if ((keys & MK_LBUTTON) != 0) {
    buttons |= 1;
  }
  if ((keys & MK_RBUTTON) != 0) {
    buttons |= 2;
  }
  if ((keys & MK_MBUTTON) != 0) {
    buttons |= 4;
  }
  return buttons;
}

// The high bit tells whether the key is held. GetKeyState follows the messages this thread has
// taken from its queue, so the answer fits the message being handled rather than the keyboard at
// this instant.
bool Down(int virtualKey) {
  return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// The low bit is the toggle, which flips at each press; it serves the lock keys and Insert.
bool On(int virtualKey) {
  return (GetKeyState(virtualKey) & 1) != 0;
}

}  // namespace

DirectDrawBackend::DirectDrawBackend(const DisplaySettings& settings) : settings_(settings) {}

DirectDrawBackend::~DirectDrawBackend() {
  Close();
}

PortInputs DirectDrawBackend::MeasureDesktop(const ScreenRequest& request, uint32_t style,
                                             uint32_t exStyle) const {
  PortInputs in;
  HDC screen = GetDC(nullptr);
  in.desktopDepth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Starts as the whole screen, which stays in force if the work area cannot be read.
  RECT work{0, 0, in.screenWidth, in.screenHeight};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  in.workArea = PortRect{work.left, work.top, work.right, work.bottom};
  // The caller's rectangle: at the place the program asks for, the outer size whose client
  // area holds the whole screen image.
  RECT outer{0, 0, request.width, request.height};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  // AdjustWindowRectEx moves left and top below zero, so the outer size is the difference of the
  // edges. With borders of 8 and a caption making 31 at the top, 640 x 480 becomes 656 x 519,
  // placed at the requested corner.
  in.callerRect = PortRect{request.left, request.top, request.left + (outer.right - outer.left),
                           request.top + (outer.bottom - outer.top)};
  return in;
}

bool DirectDrawBackend::RegisterWindowClass() {
  WNDCLASSEXA windowClass;
  ZeroMemory(&windowClass, sizeof windowClass);
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance_;
  // The program's own icon; without one, the system's application icon and the Windows logo.
  windowClass.hIcon = LoadIconA(instance_, "APPICON");
  windowClass.hIconSm = windowClass.hIcon;
  if (windowClass.hIcon == nullptr) {
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = LoadIconA(nullptr, IDI_WINLOGO);
  }
  windowClass.hCursor = nullptr;
  // Without a background brush the system does not erase the client area; PaintClient blackens
  // what the image leaves uncovered.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = className_.c_str();
  classRegistered_ = RegisterClassExA(&windowClass) != 0;
  return classRegistered_;
}

bool DirectDrawBackend::CreatePortWindow(const std::string& title) {
  const PortRect& r = config_.window;
  // The last argument hands this object to WindowProcedure, which picks it up in WM_NCCREATE,
  // before this call returns.
  window_ =
      CreateWindowExA(config_.exStyle, className_.c_str(), title.c_str(), config_.style, r.left,
                      r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) {
    return false;
  }
  SetFocus(window_);
  ShowWindow(window_, kRestoreCommand);
  UpdateWindow(window_);
  return true;
}

// Returns false if a window is already open, and also after a failed set-up, by which time Close
// has undone the steps already taken.
bool DirectDrawBackend::Open(const ScreenRequest& request) {
  if (window_ != nullptr) {
    return false;
  }
  HardwareControl(0, 0);
  instance_ = GetModuleHandleA(nullptr);
  programDirectory_ = platform::ProgramFolder();
  imageWidth_ = request.width;
  imageHeight_ = request.height;
  // The buffer gets its size here, and Present accepts only frames of the same width and height.
  // Zero is black in 5-6-5.
  image_.assign(static_cast<size_t>(imageWidth_) * static_cast<size_t>(imageHeight_), 0);
  className_ = AnsiTitle(request.className.empty() ? request.title : request.className);
  const std::string title = AnsiTitle(request.title);

  // ConfigurePort chooses the style but needs an outer rectangle that depends on it. The first
  // pass therefore assumes an ordinary framed window, and a second one follows if another style
  // was chosen outside full screen.
  PortInputs inputs = MeasureDesktop(request, kWsOverlappedWindow, 0);
  config_ = ConfigurePort(inputs, settings_.port);
  if (config_.mode != PresentationMode::FullScreen && config_.style != kWsOverlappedWindow) {
    // A popup window has no frame: its outer size is the image's.
    inputs = MeasureDesktop(request, config_.style, config_.exStyle);
    config_ = ConfigurePort(inputs, settings_.port);
  }
  if (!RegisterWindowClass() || !CreatePortWindow(title)) {
    std::fprintf(stderr, "setup_tess: the window cannot be created (error %lu)\n", GetLastError());
    Close();
    return false;
  }
  // The desktop's depth once more, from the window's own device context; the client starts
  // black.
  HDC dc = GetDC(window_);
  const int desktopDepth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window_, dc);
  surface_ = ChooseSurfaceSize(config_, 0, 0, desktopDepth);
  if (!surfaces_.Create(window_, config_.mode, surface_, imageWidth_, imageHeight_)) {
    FailSetUp(title);
    return false;
  }
  colourBits_ = surface_.depth;
  RefreshWindowPlace();
  active_ = GetActiveWindow() == window_;
  // The mouse is switched on last, when the window, its surfaces and its place on the screen are
  // known.
  HardwareControl(2, 0);
  return true;
}

void DirectDrawBackend::FailSetUp(const std::string& title) {
  // The message box below runs its own message loop, so this window still receives messages while
  // the box is up. The failure text is read after this call, so Release must leave it intact.
  surfaces_.Release();
  std::fprintf(stderr, "setup_tess: DirectDraw cannot be set up for the window: %s\n",
               surfaces_.Failure().c_str());
  std::fflush(stderr);
  MessageBoxA(window_, "DirectDraw Init FAILED", title.c_str(), MB_OK);
  Close();
}

// Each step checks its own state, so the call also suits a half-finished Open and the destructor
// after an earlier Close. The mouse is let go while the window still exists, and the class is
// unregistered after the window is gone, since Windows refuses to remove a class in use.
void DirectDrawBackend::Close() {
  if (grabbed_) {
    ReleaseMouse();
  }
  if (mouseOn_) {
    HardwareControl(3, 0);
  }
  if (window_ != nullptr) {
    DestroyWindow(window_);
    // WM_DESTROY posted the quit message: take it, so it ends no later loop.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        break;
      }
      DispatchMessageA(&message);
    }
  }
  // WM_DESTROY has already released the surfaces if there was a window; this covers the case
  // without one, so a repeated Release must do no harm.
  surfaces_.Release();
  if (classRegistered_) {
    UnregisterClassA(className_.c_str(), instance_);
    classRegistered_ = false;
  }
  if (started_) {
    HardwareControl(1, 0);
  }
}

// Keeps the client area in screen coordinates: a 640 x 480 client whose corner is at (100, 80)
// gives origin_ (100, 80) and client_ 100, 80, 740, 560. Call it before using either, as the
// window may have moved.
void DirectDrawBackend::RefreshWindowPlace() {
  if (window_ == nullptr) {
    return;
  }
  origin_ = POINT{0, 0};
  ClientToScreen(window_, &origin_);
  GetClientRect(window_, &client_);
  OffsetRect(&client_, origin_.x, origin_.y);
}

void DirectDrawBackend::ImageLost() {
  std::fprintf(stderr, "setup_tess: the screen image cannot be made again after it was lost\n");
  platform::EndRun(platform::kExitFailure);
}

// Ignores a frame that comes before the surfaces are ready, has no pixels or differs in size from
// the image.
void DirectDrawBackend::Present(const Frame& frame) {
  if (window_ == nullptr || !surfaces_.Ready() || frame.pixels == nullptr ||
      frame.width != imageWidth_ || frame.height != imageHeight_) {
    return;
  }
  EnterCriticalSection(&lock_);
  // Copies a whole image's worth of pixels in one run, so the frame's rows must follow each other
  // without padding. The copy lets later repaints work without the caller's frame.
  image_.assign(frame.pixels, frame.pixels + image_.size());
  const bool drawn = surfaces_.Draw(image_.data(), imageWidth_, imageHeight_);
  LeaveCriticalSection(&lock_);
  if (!drawn) {
    ImageLost();
  }
  PaintAll();
}

void DirectDrawBackend::PaintAll() {
  // A minimised window has no client area worth painting.
  if (window_ == nullptr || !surfaces_.Ready() || IsIconic(window_)) {
    return;
  }
  // Show takes the client's corner in screen coordinates, so the place is read afresh before each
  // paint.
  RefreshWindowPlace();
  const int width = client_.right - client_.left;
  const int height = client_.bottom - client_.top;
  if (config_.mode == PresentationMode::SystemMemory) {
    HDC dc = GetDC(window_);
    surfaces_.PaintWith(dc, width, height);
    ReleaseDC(window_, dc);
  } else if (!surfaces_.Show(origin_, width, height, image_.data())) {
    ImageLost();
  }
  if (config_.gdiRefresh) {
    // USEGDI: the client area copied onto itself, for drivers that do not see DirectDraw's
    // writes to the primary.
    HDC dc = GetDC(window_);
    BitBlt(dc, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(window_, dc);
  }
}

void DirectDrawBackend::PaintClient(HDC dc) {
  RECT client;
  GetClientRect(window_, &client);
  // What the image does not cover (a window made wider or taller) is black.
  const int saved = SaveDC(dc);
  // Excluding the image's area keeps the black fill from flashing over it: a 640 x 480 image in an
  // 800 x 600 client leaves a strip of 160 at the right and 120 at the bottom. RestoreDC must
  // follow before the image is painted, or the exclusion would block it.
  ExcludeClipRect(dc, 0, 0, imageWidth_, imageHeight_);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
  if (config_.mode == PresentationMode::SystemMemory) {
    surfaces_.PaintWith(dc, client.right, client.bottom);
  } else {
    RefreshWindowPlace();
    if (!surfaces_.Show(origin_, client.right, client.bottom, image_.data())) {
      ImageLost();
    }
  }
}

LRESULT CALLBACK DirectDrawBackend::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // From here on the window is the port's, so the messages of its creation (the size limits
    // among them) are handled as every later one.
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* port = static_cast<DirectDrawBackend*>(creation->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(port));
    // Set here because CreateWindowExA has not returned yet, and Handle uses window_ for the
    // messages sent during creation.
    port->window_ = window;
  }
  auto* self = reinterpret_cast<DirectDrawBackend*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE find no object, and those after WM_DESTROY find window_ already
  // null; both get the default treatment.
  if (self == nullptr || self->window_ != window) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

// A case that returns has dealt with the message completely; one that breaks lets DefWindowProcA
// handle it as well.
LRESULT DirectDrawBackend::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool windowed = config_.mode == PresentationMode::Windowed;
  switch (message) {
    case WM_DESTROY:
      surfaces_.Release();
      // Cleared before the quit message is posted; the event loops read a null window_ as the
      // window being gone.
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (windowed && surfaces_.Ready()) {
        if (wParam != SIZE_MINIMIZED) {
          // The screen keeps its size; the window shows it at its top-left, black beyond.
          RefreshWindowPlace();
          InvalidateRect(window_, nullptr, FALSE);
        }
        return 0;
      }
      break;
    case WM_PAINT:
      if (config_.mode != PresentationMode::FullScreen && surfaces_.Ready()) {
        if (GetUpdateRect(window_, nullptr, FALSE)) {
          PAINTSTRUCT paint;
          // BeginPaint also marks the area as painted; without it Windows would keep sending
          // WM_PAINT.
          HDC dc = BeginPaint(window_, &paint);
          PaintClient(dc);
          EndPaint(window_, &paint);
        }
        return 0;
      }
      break;
    case WM_CLOSE:
      return 0;  // only the program closes its window: Alt+F4 and the close button do nothing
    case WM_ACTIVATEAPP:
      active_ = wParam != FALSE;
      // Outside windowed mode, coming back to the foreground repaints the picture and sets the
      // cursor shape again.
      if (active_ && !windowed) {
        PaintAll();
        if (mouseOn_) {
          SetShape(shape_);
        }
      }
      break;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = POINT{kMinimumTrackWidth, kMinimumTrackHeight};
      limits->ptMaxTrackSize = POINT{config_.logicalWidth, config_.logicalHeight};
      break;
    }
    case WM_QUERYNEWPALETTE:
      if (windowed && surfaces_.HasPalette()) {
        surfaces_.SelectPalette();
        return 1;
      }
      break;
    case WM_PALETTECHANGED:
      // wParam names the window that changed the palette. Answering its own change would realise
      // the palette again and could set off an endless round of these messages.
      if (reinterpret_cast<HWND>(wParam) != window_ && windowed && surfaces_.HasPalette()) {
        surfaces_.SelectPalette();
        return 1;
      }
      break;
    case WM_SETCURSOR:
      // The class has no cursor: the port's current one is shown over the client area.
      if (mouseOn_ && LOWORD(lParam) == HTCLIENT) {
        SetShape(shape_);
        return TRUE;
      }
      break;
    case WM_CHAR:
      PushKey(AnsiToCp437(static_cast<uint8_t>(wParam & 0xFF)));
      return 0;
    case WM_SYSCHAR:
      return 0;  // Alt with a character opens no menu
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      PushMouse(lParam, wParam, false);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      PushMouse(lParam, wParam, true);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

void DirectDrawBackend::PushKey(uint16_t code) {
  Event event;
  event.type = EventType::Key;
  event.key = code;
  ready_.push_back(event);
}

// Positions are relative to the client area and signed, so a captured mouse left of the window
// gives a negative x. While grabbed, offset_ is added: with offset_.x at 500, position 410 is
// reported as 910. With keepButtons set, the event repeats the buttons last recorded.
void DirectDrawBackend::PushMouse(LPARAM position, WPARAM buttons, bool keepButtons) {
  if (!mouseOn_) {
    return;
  }
  Event event;
  event.type = EventType::Mouse;
  event.x = GET_X_LPARAM(position) + (grabbed_ ? offset_.x : 0);
  event.y = GET_Y_LPARAM(position) + (grabbed_ ? offset_.y : 0);
  if (!keepButtons) {
    buttons_ = ButtonsOf(buttons);
  }
  event.buttons = buttons_;
  ready_.push_back(event);
}

// Returns false only for WM_QUIT. Key presses are taken here, ahead of dispatch, because a key
// with a table code must skip TranslateMessage; otherwise Enter would arrive twice, as a code and
// as a character.
bool DirectDrawBackend::Pump(const MSG& message) {
  if (message.message == WM_QUIT) {
    return false;
  }
  // The null test is needed because messages posted to the thread carry no window and would equal
  // a null window_.
  if (message.hwnd == window_ && window_ != nullptr) {
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
      const uint8_t shift = ShiftState();
      // Bit 0x04 is Ctrl, 0x03 covers both Shift keys and 0x08 is Alt, as ShiftStateByte lays them
      // out.
      const ShiftColumn column =
          ShiftColumnFor((shift & 0x04) != 0, (shift & 0x03) != 0, (shift & 0x08) != 0);
      const uint16_t code = BiosCodeForVirtualKey(static_cast<unsigned>(message.wParam), column);
      if (code != kKeyNone) {
        // Returning without dispatch also hides the key from Windows: Alt+F4 is queued as 0x6B00
        // and does not reach the default handling.
        PushKey(code);
        return true;
      }
      // No code of its own: the system makes the character message from the layout.
      TranslateMessage(&message);
    } else if ((message.message == WM_SYSKEYUP || message.message == WM_KEYUP) &&
               (message.wParam == VK_MENU || message.wParam == VK_F10)) {
      return true;  // released Alt (or F10) would open the window's system menu
    }
  }
  DispatchMessageA(&message);
  return true;
}

Event DirectDrawBackend::WaitEvent() {
  // A message may produce no event, so the loop goes on until one is queued. Events already
  // waiting are delivered before the window's state is looked at.
  while (ready_.empty()) {
    MSG message;
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; either ends the run, as does a window
    // destroyed while its message was handled.
    if (got <= 0 || !Pump(message) || window_ == nullptr) {
      std::fprintf(stderr, "setup_tess: the window is gone\n");
      platform::EndRun(platform::kExitFailure);
    }
  }
  const Event next = ready_.front();
  ready_.pop_front();
  return next;
}

bool DirectDrawBackend::PollEvent(Event& out) {
  MSG message;
  // Stops at the first message that yields an event, leaving later ones in the system's queue. It
  // does not wait, and out stays untouched when the result is false.
  while (ready_.empty() && window_ != nullptr && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!Pump(message)) {
      break;
    }
  }
  if (ready_.empty()) {
    return false;
  }
  out = ready_.front();
  ready_.pop_front();
  return true;
}

void DirectDrawBackend::Sound(int frequency, int duration) {
  if (soundOn_) {
    PlaySoundFor(frequency, duration, programDirectory_);
  }
}

unsigned DirectDrawBackend::TimeHundredths() {
  // The tick count is in milliseconds and 32 bits wide, so this value starts from 0 again after
  // about 49.7 days.
  return GetTickCount() / 10;
}

void DirectDrawBackend::SleepHundredths(unsigned count) {
  // Five hundredths become 50 ms. The wait is alertable, so a completion routine or queued
  // procedure call for this thread can end it early.
  SleepEx(count * 10, TRUE);
}

// Pump chooses the key table's column from this byte, so its bits must keep the order
// ShiftStateByte gives them.
uint8_t DirectDrawBackend::ShiftState() {
  KeyStates states;
  states.leftShift = Down(VK_LSHIFT);
  states.rightShift = Down(VK_RSHIFT);
  if (Down(VK_SHIFT) && !states.leftShift && !states.rightShift) {
    states.leftShift = true;  // a system that reports only the shared Shift key
  }
  states.ctrl = Down(VK_CONTROL);
  states.alt = Down(VK_MENU);
  states.scrollLock = On(VK_SCROLL);
  states.numLock = On(VK_NUMLOCK);
  states.capsLock = On(VK_CAPITAL);
  states.insert = On(VK_INSERT);
  return ShiftStateByte(states);
}

}  // namespace tess::display

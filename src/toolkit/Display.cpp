/*
 * Ties a backend, a canvas and a stack of windows together. Windows register through Attach;
 * Repaint clears the canvas, lets each shown window paint in that order and presents the result.
 * Output, sound and input reach the backend only between a successful Open and Close, while
 * repainting the canvas works without a screen.
 */
#include "toolkit/Display.h"

#include <algorithm>

#include "toolkit/Window.h"

namespace tess::toolkit {

Display::Display(std::unique_ptr<display::Backend> backend, int columns, int rows)
    : backend_(std::move(backend)), canvas_(columns, rows) {}

Display::~Display() {
  Close();
}

bool Display::Open(const char* title, const char* className, int left, int top) {
  // A second Open without a Close is refused and leaves the running screen alone; after a failed
  // one, Open may be tried again.
  if (backend_ == nullptr || open_) {
    return false;
  }
  display::ScreenRequest request;
  request.title = title != nullptr ? title : "";
  request.className = className != nullptr ? className : "";
  request.left = left;
  request.top = top;
  request.width = Width();
  request.height = Height();
  request.columns = Columns();
  request.rows = Rows();
  open_ = backend_->Open(request);
  return open_;
}

void Display::Close() {
  // The flag makes a repeated Close harmless, so the destructor can call it after an explicit one.
  if (open_) {
    backend_->Close();
    open_ = false;
  }
}

int Display::ColourBits() const {
  return backend_ != nullptr ? backend_->ColourBits() : 0;
}

bool Display::HasMouse() const {
  return backend_ != nullptr && backend_->HasMouse();
}

bool Display::FullScreen() const {
  return backend_ != nullptr && backend_->FullScreen();
}

// The short chime, played without waiting, so typing on is never held up.
void Display::SoundRefusedKey() {
  if (open_) {
    backend_->Sound(1500, 5);
  }
}

// The system's exclamation sound, as Windows' own message boxes sound it.
void Display::SoundPromptOpens() {
  if (open_) {
    backend_->Sound(1500, 1);
  }
}

void Display::Repaint() {
  canvas_.Clear(rootColour_);
  for (const Window* window : windows_) {
    if (window->Shown()) {
      window->Paint(canvas_);
    }
  }
  // Counted even while no screen is open, when the canvas is redrawn but not presented.
  ++repaintCount_;
  if (open_) {
    backend_->Present(canvas_.Frame());
  }
}

display::Event Display::WaitEvent() {
  if (!open_) {
    // Nothing can ever arrive: answer as an operator who escapes.
    display::Event escape;
    // The low byte 0x1B is what DecodeKey turns into KeyAction::Escape.
    escape.key = 0x011B;
    return escape;
  }
  return backend_->WaitEvent();
}

bool Display::PollEvent(display::Event& out) {
  return open_ && backend_->PollEvent(out);
}

// The pointer is borrowed, so a window has to be detached before it is destroyed. The last one
// attached is painted on top.
void Display::Attach(Window* window) {
  windows_.push_back(window);
}

void Display::Detach(Window* window) {
  const auto found = std::find(windows_.begin(), windows_.end(), window);
  if (found == windows_.end()) {
    return;
  }
  const bool wasShown = window->Shown();
  windows_.erase(found);
  if (wasShown) {
    // Comes after the erase, or the departing window would be painted once more.
    Repaint();
  }
}

}  // namespace tess::toolkit

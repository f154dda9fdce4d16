// The toolkit's display: the backend that shows the screen, the off-screen image with its text
// cells, the root colour and the stack of windows. Every change repaints the whole image from
// the windows, bottom to top, and hands it to the backend: the screen is small and redrawn only
// on operator-visible changes, so nothing smarter is needed.
#pragma once

#include <memory>
#include <vector>

#include "display/Backend.h"
#include "toolkit/Canvas.h"
#include "toolkit/Colour.h"

namespace tess::toolkit {

class Window;

class Display {
 public:
  Display(std::unique_ptr<display::Backend> backend, int columns, int rows);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // disp_Init: opens the backend's screen for the image, a window named `title` of the class
  // `className` at (left, top) of the desktop where the backend opens one. False when it cannot.
  bool Open(const char* title, const char* className = nullptr, int left = 0, int top = 0);
  // disp_Close; also done by the destructor.
  void Close();
  bool IsOpen() const { return open_; }

  int Width() const { return canvas_.Width(); }
  int Height() const { return canvas_.Height(); }
  int Columns() const { return canvas_.Columns(); }
  int Rows() const { return canvas_.Rows(); }
  int ColourBits() const;
  bool HasMouse() const;
  bool FullScreen() const;

  // The tones the toolkit sounds, through the backend's sound service.
  void SoundRefusedKey();   // a key that does nothing where it was pressed
  void SoundPromptOpens();  // a prompt (message box) comes up

  Attribute RootColour() const { return rootColour_; }
  void SetRootColour(Attribute colour) { rootColour_ = colour; }

  // disp_Repaint: redraws the image from the windows and presents it.
  void Repaint();
  // How many times the image was presented; the progress bar's "no repaint" rule is seen here.
  int RepaintCount() const { return repaintCount_; }
  const Canvas& Image() const { return canvas_; }

  // Input. WaitEvent blocks (the backend ends the run when no input can ever come); PollEvent
  // never does.
  display::Event WaitEvent();
  bool PollEvent(display::Event& out);

  // Window stack; windows attach and detach themselves.
  void Attach(Window* window);
  void Detach(Window* window);

 private:
  std::unique_ptr<display::Backend> backend_;
  Canvas canvas_;
  Attribute rootColour_ = 0xF0;
  std::vector<Window*> windows_;
  bool open_ = false;
  int repaintCount_ = 0;
};

}  // namespace tess::toolkit

// A window of the toolkit: a box on the screen with a colour attribute, shown or hidden, drawn
// by the display in stacking order. What a plain window shows is up to its painter (the
// progress bar is one); windows with fields and images derive from it.
#pragma once

#include <memory>

#include "toolkit/Canvas.h"
#include "toolkit/Colour.h"
#include "toolkit/Geometry.h"

namespace tess::toolkit {

class Display;
class Window;

// Draws a window's content; owned by the window and destroyed with it, so whatever record it
// carries lives exactly as long as the window.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void Paint(Canvas& canvas, const Window& window) const = 0;
};

class Window {
 public:
  // The window joins the top of the display's stack, hidden until Show().
  Window(Display& display, const PixelRect& box, Attribute colour);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Display& Owner() const { return display_; }
  const PixelRect& Box() const { return box_; }
  void SetBox(const PixelRect& box) { box_ = box; }
  Attribute Colour() const { return colour_; }
  void SetColour(Attribute colour) { colour_ = colour; }

  void Show();  // shows and repaints the screen
  bool Shown() const { return shown_; }

  void SetPainter(std::unique_ptr<Painter> painter) { painter_ = std::move(painter); }
  Painter* GetPainter() const { return painter_.get(); }

  // Without a painter the box is filled with the background colour, cells included.
  virtual void Paint(Canvas& canvas) const;

 protected:
  void FillBox(Canvas& canvas) const;

 private:
  Display& display_;
  PixelRect box_;
  Attribute colour_;
  bool shown_ = false;
  std::unique_ptr<Painter> painter_;
};

}  // namespace tess::toolkit

/*
 * Ties a window to its display from construction to destruction, and paints it through its painter
 * or, without one, as a plain filled box.
 */
#include "toolkit/Window.h"

#include "toolkit/Display.h"

namespace tess::toolkit {

Window::Window(Display& display, const PixelRect& box, Attribute colour)
    : display_(display), box_(box), colour_(colour) {
  display_.Attach(this);
}

Window::~Window() {
  // The painter goes first: it may refer to the window while it is still whole.
  painter_.reset();
  display_.Detach(this);
}

void Window::Show() {
  shown_ = true;
  display_.Repaint();
}

void Window::Paint(Canvas& canvas) const {
  if (painter_ != nullptr) {
    painter_->Paint(canvas, *this);
    return;
  }
  FillBox(canvas);
}

// Fills both pixels and cells, since the terminal sees only cells; a cell the box covers just in
// part is blanked too.
void Window::FillBox(Canvas& canvas) const {
  canvas.FillPixels(box_, PaletteColour(Background(colour_)));
  for (int row = box_.top / kCellHeight; row * kCellHeight < box_.bottom; ++row) {
    for (int column = box_.left / kCellWidth; column * kCellWidth < box_.right; ++column) {
      canvas.SetCell(column, row, {' ', colour_});
    }
  }
}

}  // namespace tess::toolkit

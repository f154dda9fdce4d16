// A window that shows a pixel map (the logo). The terminal sees it as cells in the palette
// colour nearest to each cell's average, so its place on the screen shows there too.
#pragma once

#include "toolkit/PixelMap.h"
#include "toolkit/Window.h"

namespace tess::toolkit {

class PixelMapWindow : public Window {
 public:
  PixelMapWindow(Display& display, const PixelRect& box) : Window(display, box, 0xF0) {}
  // pmwin_SetPmap: the image is not owned; it must outlive the window.
  void SetPixelMap(const PixelMap* image) { image_ = image; }
  void Paint(Canvas& canvas) const override;

 private:
  void PaintCells(Canvas& canvas) const;
  const PixelMap* image_ = nullptr;
};

}  // namespace tess::toolkit

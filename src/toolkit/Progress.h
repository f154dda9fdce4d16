// The progress bar's two operations, written in the toolkit's style because the bar is a plain
// toolkit window with a paint handler of its own: progress_Attach gives a window its progress
// record and painter, progress_Porcentaje moves it.
#pragma once

#include "toolkit/Window.h"

namespace tess::toolkit {

struct ProgressRecord {
  int percent = 0;        // 0 to 100
  char text[10] = "0 %";  // "%d %%" of the percent
  int horizontal = 1;     // non-zero: fills from left to right; zero: from top to bottom
  int fillPattern = 1;    // the done part; the toolkit has one pattern, solid
  int restPattern = 1;    // the part not yet done
  int showText = 1;       // non-zero: the text is drawn
  int textColour = 7;     // attribute whose foreground draws the text
};

// The paint handler. It owns the record: both go when the window is destroyed.
class ProgressPainter : public Painter {
 public:
  ProgressRecord record;
  void Paint(Canvas& canvas, const Window& window) const override;
};

// Where the done part ends: inner start + percent * (inner end - inner start) / 100.
int ProgressSplit(int innerStart, int innerEnd, int percent);

// 1 attached (percent 0, text "0 %"), 0 for a null window or no memory for the record.
int progress_Attach(Window* window, int horizontal, int showText, int textColour, int fillPattern,
                    int restPattern);
// The record of a window, or null when it has none.
ProgressRecord* progress_Record(Window* window);
// Clamps the percent to 0..100 and repaints when that changes the value shown; nothing for a
// window without a record. True when it repainted.
bool progress_Porcentaje(Window* window, int percent);

}  // namespace tess::toolkit

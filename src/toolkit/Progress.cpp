/*
 * Draws a progress bar as pixels and again as terminal cells, and keeps its state in a record
 * inside the window's painter. progress_Attach has to come first, since the other operations reach
 * the record through that painter. progress_Porcentaje changes the record and asks the display to
 * repaint, and Paint then works out one split position that both drawings share.
 */
#include "toolkit/Progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "toolkit/Display.h"

namespace tess::toolkit {

namespace {

constexpr int kShadowColour = kDarkGrey;
constexpr int kLightColour = kLightGrey;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLightShade = 0xB0;

struct Inner {
  int left, top, right, bottom;
};

void PaintFrame(Canvas& canvas, const PixelRect& box) {
  const uint16_t shadow = PaletteColour(kShadowColour);
  const uint16_t light = PaletteColour(kLightColour);
  canvas.FillPixels({box.left, box.top, box.right, box.top + 1}, shadow);
  canvas.FillPixels({box.left, box.top, box.left + 1, box.bottom}, shadow);
  // The light edges come second, so the bottom left corner ends up light; the right edge starts
  // one pixel lower, which leaves the top right corner in shadow.
  canvas.FillPixels({box.left, box.bottom - 1, box.right, box.bottom}, light);
  canvas.FillPixels({box.right - 1, box.top + 1, box.right, box.bottom}, light);
}

// The terminal shows pixels only through cells: one line of cells across the bar, full blocks
// for the done part, light shade for the rest, the percentage over them.
void PaintCells(Canvas& canvas, const Window& window, const ProgressRecord& record, int split) {
  const PixelRect& box = window.Box();
  const Attribute colour = window.Colour();
  const int textForeground = Foreground(static_cast<Attribute>(record.textColour));
  const int firstColumn = box.left / kCellWidth;
  const int lastColumn = (box.right - 1) / kCellWidth;
  const int row = ((box.top + box.bottom) / 2) / kCellHeight;
  const size_t length = record.showText != 0 ? std::strlen(record.text) : 0;
  // Columns 10 to 29 with the four characters of "50 %" give 18, so eight cells stay free on each
  // side.
  const int textColumn = (firstColumn + lastColumn + 1 - static_cast<int>(length)) / 2;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const int centre = column * kCellWidth + kCellWidth / 2;
    // A horizontal bar counts a cell as done once the split has passed its centre. A vertical bar
    // has only this one row here, so the whole row changes at once.
    const bool done = record.horizontal != 0 ? centre < split : row * kCellHeight < split;
    const int offset = column - textColumn;
    if (offset >= 0 && static_cast<size_t>(offset) < length) {
      // Over the done part the text keeps its colour; over the rest a terminal would show light
      // grey on white, which hardly reads, so there it takes the bar's colour.
      const Attribute cell = done ? MakeAttribute(Foreground(colour), textForeground) : colour;
      canvas.SetCell(column, row, {static_cast<uint8_t>(record.text[offset]), cell});
    } else {
      canvas.SetCell(column, row, {done ? kFullBlock : kLightShade, colour});
    }
  }
}

}  // namespace

// Integer division rounds the filled length down: from 1 to 102 at 33 percent it is 33 pixels, so
// the split is 34. 0 and 100 percent give exactly the start and the end.
int ProgressSplit(int innerStart, int innerEnd, int percent) {
  return innerStart + percent * (innerEnd - innerStart) / 100;
}

void ProgressPainter::Paint(Canvas& canvas, const Window& window) const {
  const PixelRect& box = window.Box();
  const uint16_t doneColour = PaletteColour(Foreground(window.Colour()));
  const uint16_t restColour = PaletteColour(Background(window.Colour()));
  // The inner area leaves one pixel on each side for the frame. The two fills meet at the split
  // without gap or overlap, and one of them is empty at 0 or 100 percent.
  const Inner inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  int split = 0;
  if (record.horizontal != 0) {
    split = ProgressSplit(inner.left, inner.right, record.percent);
    canvas.FillPixels({inner.left, inner.top, split, inner.bottom}, doneColour);
    canvas.FillPixels({split, inner.top, inner.right, inner.bottom}, restColour);
  } else {
    split = ProgressSplit(inner.top, inner.bottom, record.percent);
    canvas.FillPixels({inner.left, inner.top, inner.right, split}, doneColour);
    canvas.FillPixels({inner.left, split, inner.right, inner.bottom}, restColour);
  }
  PaintFrame(canvas, box);
  if (record.showText != 0) {
    const int length = static_cast<int>(std::strlen(record.text));
    const int centreX = (inner.left + inner.right) / 2;
    const int centreY = (inner.top + inner.bottom) / 2 + 1;
    canvas.DrawGlyphs(centreX - length * kCellWidth / 2, centreY - kCellHeight / 2, record.text,
                      PaletteColour(Foreground(static_cast<Attribute>(record.textColour))));
  }
  PaintCells(canvas, window, record, split);
}

int progress_Attach(Window* window, int horizontal, int showText, int textColour, int fillPattern,
                    int restPattern) {
  if (window == nullptr) {
    return 0;
  }
  // The nothrow form yields null when memory runs out, so the caller gets 0 instead of an
  // exception. The window takes over the painter and with it the record.
  std::unique_ptr<ProgressPainter> painter(new (std::nothrow) ProgressPainter);
  if (painter == nullptr) {
    return 0;
  }
  painter->record.horizontal = horizontal;
  painter->record.showText = showText;
  painter->record.textColour = textColour;
  painter->record.fillPattern = fillPattern;
  painter->record.restPattern = restPattern;
  window->SetPainter(std::move(painter));
  return 1;
}

ProgressRecord* progress_Record(Window* window) {
  if (window == nullptr) {
    return nullptr;
  }
  // The cast gives null both for a window without a painter and for one with a painter of another
  // kind. The pointer returned belongs to the painter, so it must not be kept longer than that.
  auto* painter = dynamic_cast<ProgressPainter*>(window->GetPainter());
  return painter != nullptr ? &painter->record : nullptr;
}

bool progress_Porcentaje(Window* window, int percent) {
  ProgressRecord* record = progress_Record(window);
  if (record == nullptr) {
    return false;
  }
  // Compared after clamping: 150 twice in a row shows 100 once, not a repaint per call.
  const int shown = std::clamp(percent, 0, 100);
  // A fresh record already stands at 0, so a first call with 0 returns false and repaints nothing.
  if (shown == record->percent) {
    return false;
  }
  record->percent = shown;
  if (record->showText != 0) {
    // The longest text, "100 %", takes six bytes with its terminator and fits the ten of the
    // record. While showText is zero the text keeps its former value.
    std::snprintf(record->text, sizeof record->text, "%d %%", shown);
  }
  window->Owner().Repaint();
  return true;
}

}  // namespace tess::toolkit

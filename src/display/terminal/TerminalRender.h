// Draws text cells on a terminal with ANSI escape sequences: the 16 colours of the attribute,
// code page 437 characters as UTF-8, only the cells that changed since the last picture. Where
// the terminal shows 24-bit colour, the cells of pixel areas (the logo) are drawn from the
// frame's pixels as two half-cells each, so the logo reads as in the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/Backend.h"

namespace tess::display {

// The SGR sequence for an attribute ("\x1b[0;97;41m" for white on red, 0x4F).
std::string AttributeSgr(uint8_t attribute);

// Whether a terminal with this COLORTERM value shows 24-bit colour ("truecolor" or "24bit", as
// terminals announce it); null when the variable is not set.
bool OffersTrueColour(const char* colorterm);

// A cell that only stands for pixels: blank, its foreground the same as its background. Pixel
// areas write such cells in their nearest palette colour; no text is ever drawn that way.
bool IsPixelCell(const Cell& cell);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(bool trueColour = false) : trueColour_(trueColour) {}

  // The escape sequences that bring the terminal from the last picture to this one. A frame of
  // another size, or the first one, is drawn in full.
  std::string Render(const Frame& frame);
  // Forget the last picture: the next Render draws everything (after a resize or a clear).
  void Invalidate() { last_.clear(); }
  // True when Render reads the frame's pixels, so a caller that keeps a frame keeps them too.
  bool UsesPixels() const { return trueColour_; }

 private:
  // What one cell shows: its character and the SGR sequence before it.
  struct Shown {
    uint8_t attribute = 0;
    uint8_t character = 0;
    uint32_t top = 0;  // 24-bit colours of a half-block cell; both 0 for text cells
    uint32_t bottom = 0;
    bool halfBlock = false;
    bool operator==(const Shown&) const = default;
  };
  Shown ShownAt(const Frame& frame, int column, int row) const;

  bool trueColour_;
  std::vector<Shown> last_;
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace tess::display

// Draws text cells on a terminal with ANSI escape sequences: the 16 colours of the attribute,
// code page 437 characters as UTF-8, only the cells that changed since the last picture.
#pragma once

#include <string>
#include <vector>

#include "display/Backend.h"

namespace tess::display {

// The SGR sequence for an attribute ("\x1b[0;97;41m" for white on red, 0x4F).
std::string AttributeSgr(uint8_t attribute);

class TerminalRenderer {
 public:
  // The escape sequences that bring the terminal from the last picture to this one. A frame of
  // another size, or the first one, is drawn in full.
  std::string Render(const Frame& frame);
  // Forget the last picture: the next Render draws everything (after a resize or a clear).
  void Invalidate() { last_.clear(); }

 private:
  std::vector<Cell> last_;
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace tess::display

// Saving the screen as a PNG picture (for support and the README). Linux only: elsewhere it
// fails with an error text.
#pragma once

#include <string>

#include "display/Backend.h"

namespace tess::display {

// Writes the frame's 16-bit image as an 8-bit RGB PNG. False with a one-line error otherwise.
bool SaveFramePng(const Frame& frame, const std::string& path, std::string& error);

}  // namespace tess::display

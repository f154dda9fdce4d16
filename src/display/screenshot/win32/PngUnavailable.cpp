// Saving the screen as a picture is a Linux-side support feature.
#include "display/screenshot/Screenshot.h"

namespace tess::display {

bool SaveFramePng(const Frame&, const std::string&, std::string& error) {
  error = "saving the screen as a picture is not available on Windows";
  return false;
}

}  // namespace tess::display

// Windows: the window is the DirectDraw port; a terminal of text cells is not offered (the
// program is a window program there).
#include "display/PlatformBackends.h"

#include <cstdio>

#include "display/ddraw/win32/DirectDrawBackend.h"

namespace tess::display {

std::unique_ptr<Backend> CreatePlatformBackend(BackendKind kind, const DisplaySettings& settings) {
  if (kind == BackendKind::Terminal) {
    std::fprintf(stderr, "%s\n", UnavailableDisplay(kind).c_str());
    return nullptr;
  }
  return std::make_unique<DirectDrawBackend>(settings);
}

bool DisplayReachable() {
  return true;
}

std::string UnavailableDisplay(BackendKind kind) {
  if (kind == BackendKind::Terminal) {
    return "TESS_DISPLAY: \"terminal\" is not a display on Windows: use window or script";
  }
  return {};
}

}  // namespace tess::display

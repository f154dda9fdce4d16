/*
 * Picks the terminal or the SDL backend, at 8 or 16 colour bits, and tests whether a graphical
 * display answers.
 */
#include "display/PlatformBackends.h"

#include <SDL.h>

#include <cstdlib>

#include "display/sdl/posix/SdlBackend.h"
#include "display/terminal/posix/TerminalBackend.h"

namespace tess::display {

std::unique_ptr<Backend> CreatePlatformBackend(BackendKind kind, const DisplaySettings& settings) {
  const int bits = settings.eightBits ? 8 : 16;
  if (kind == BackendKind::Terminal) {
    return std::make_unique<TerminalBackend>(bits);
  }
  return std::make_unique<SdlBackend>(bits);
}

std::string UnavailableDisplay(BackendKind) {
  return {};
}

// Either variable is enough, but an empty one counts as unset.
bool DisplayReachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool named = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
  if (!named) {
    return false;
  }
  // A variable left over from another session names a display nobody can reach: ask SDL.
  if (!StartSdlVideo()) {
    return false;
  }
  // The test leaves video closed again, balancing the successful start.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace tess::display

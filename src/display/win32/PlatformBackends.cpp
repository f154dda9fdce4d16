// Windows: the DirectDraw window is not built yet, and a console of text cells is not offered;
// both kinds are served by the script backend, so the exe still runs unattended sessions.
#include "display/PlatformBackends.h"

#include "display/ScriptBackend.h"

namespace tess::display {

std::unique_ptr<Backend> CreatePlatformBackend(BackendKind, const DisplaySettings& settings) {
  return CreateScriptBackend(settings);
}

bool DisplayReachable() {
  return true;
}

}  // namespace tess::display

// Windows: the DirectDraw window is not built yet, and a console of text cells is not offered;
// both kinds are served by the script backend, so the exe still runs unattended sessions.
#include "display/PlatformBackends.h"

#include <cstdio>

#include "display/script/ScriptBackend.h"

namespace tess::display {

std::unique_ptr<Backend> CreatePlatformBackend(BackendKind kind, const DisplaySettings& settings) {
  // Say so, or an operator who expected a window sees the program end at the first question.
  std::fprintf(stderr, "setup_tess: no %s display on Windows yet; keys come from TESS_KEYS\n",
               kind == BackendKind::Terminal ? "terminal" : "window");
  return CreateScriptBackend(settings);
}

bool DisplayReachable() {
  return true;
}

}  // namespace tess::display

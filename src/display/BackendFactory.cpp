/*
 * Turns the display settings into one ready backend: the kind is resolved first, then the script
 * or platform backend is made, and a screenshot wrapper goes around it when one is asked for. A
 * null result at any step reaches the caller unwrapped.
 */
#include "display/BackendFactory.h"

#include <cstdio>

#include "display/KeyScript.h"
#include "display/PlatformBackends.h"
#include "display/screenshot/ScreenshotBackend.h"
#include "display/script/ScriptBackend.h"

namespace tess::display {
std::unique_ptr<Backend> CreateScriptBackend(const DisplaySettings& settings,
                                             TranscriptSink& transcript) {
  std::vector<uint16_t> keys;
  std::string error;
  // Without a key setting the list stays empty and the backend is still made; only a script that
  // fails to load gives null.
  if (settings.keys && !LoadKeyScript(*settings.keys, keys, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return nullptr;
  }
  return std::make_unique<ScriptBackend>(std::move(keys), settings.eightBits ? 8 : 16, transcript);
}

BackendKind ResolveBackendKind(const DisplaySettings& settings) {
  // An explicit choice wins without probing for a display.
  if (settings.kind != BackendKind::Default) {
    return settings.kind;
  }
  return DisplayReachable() ? BackendKind::Window : BackendKind::Terminal;
}

std::unique_ptr<Backend> CreateBackend(const DisplaySettings& settings,
                                       TranscriptSink& transcript) {
  std::unique_ptr<Backend> backend;
  switch (ResolveBackendKind(settings)) {
    case BackendKind::Script:
      backend = CreateScriptBackend(settings, transcript);
      break;
    case BackendKind::Window:
    case BackendKind::Terminal:
      backend = CreatePlatformBackend(ResolveBackendKind(settings), settings);
      break;
    default:
      std::fprintf(stderr, "TESS_DISPLAY: \"%s\" is not a display\n", settings.kindText.c_str());
      return nullptr;
  }
  // The wrapper takes ownership of the inner backend, so the caller holds a single object either
  // way.
  if (backend && settings.screenshot) {
    backend = std::make_unique<ScreenshotBackend>(std::move(backend), *settings.screenshot);
  }
  return backend;
}

std::unique_ptr<Backend> CreateBackend(TranscriptSink& transcript) {
  return CreateBackend(Settings(), transcript);
}

}  // namespace tess::display

// Chooses and creates the backend that shows the screen (TESS_DISPLAY):
//   window    a real window (SDL2 on Linux; on Windows, until the DirectDraw port exists, the
//             script backend stands in for it)
//   terminal  the text cells in the terminal in colour (Linux only; on Windows: script)
//   script    no screen; keys from TESS_KEYS
// With TESS_SCREENSHOT set (Linux), the screen is also saved as a PNG at every modal wait.
#pragma once

#include <memory>

#include "display/Backend.h"
#include "display/Settings.h"

namespace tess::display {

class TranscriptSink;

// The backend the settings ask for; null (with a line on standard error) when it cannot be
// made. CheckDisplaySettings() must have accepted the settings. A backend that writes transcript
// lines writes them to `transcript`, which must outlive it.
std::unique_ptr<Backend> CreateBackend(const DisplaySettings& settings, TranscriptSink& transcript);
std::unique_ptr<Backend> CreateBackend(TranscriptSink& transcript);  // from Settings()

// What Default means on this machine: window when a display can be reached, else terminal.
BackendKind ResolveBackendKind(const DisplaySettings& settings);

}  // namespace tess::display

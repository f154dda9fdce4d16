// The backends each system builds (posix/ or win32/ files): the factory asks for them by kind.
#pragma once

#include <memory>
#include <string>

#include "display/Backend.h"
#include "display/Settings.h"

namespace tess::display {

// Window or terminal on this system; null (after a line on standard error) when it has none
// or it cannot be made.
std::unique_ptr<Backend> CreatePlatformBackend(BackendKind kind, const DisplaySettings& settings);
// Whether a window can be shown here.
bool DisplayReachable();
// Empty when this system has the kind of display; else the line that refuses it, naming the
// displays that exist here.
std::string UnavailableDisplay(BackendKind kind);

}  // namespace tess::display

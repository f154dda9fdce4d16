// Which of SDL's video drivers the window may use: the ones that show nothing are taken only when
// asked for by name.
#pragma once

#include <string_view>

namespace tess::display {

// SDL's drivers that draw nowhere and send no events ("offscreen", "dummy"), which SDL falls back
// to when no display answers.
bool IsHeadlessVideoDriver(std::string_view driver);

// Whether `requested` (SDL_VIDEODRIVER as set, a driver name or a comma-separated list of them;
// null when unset) names `driver`. SDL compares the names without regard to case.
bool VideoDriverNamed(const char* requested, std::string_view driver);

}  // namespace tess::display

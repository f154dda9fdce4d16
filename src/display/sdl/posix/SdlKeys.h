// The SDL keys that have a PC BIOS code of their own; characters come as text input instead.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace tess::display {

std::optional<uint16_t> BiosCodeForSdlKey(SDL_Keycode key, uint16_t modifiers);

}  // namespace tess::display

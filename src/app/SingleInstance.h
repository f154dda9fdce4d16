// One installer at a time: what a second one says before it ends.
#pragma once

#include <string>

namespace tess {

// The box of an installer started while another runs on the machine.
constexpr const char* kAlreadyRunningText =
    "Setup is already running on this computer|El instalador ya se est\xA0 ejecutando en este "
    "equipo";

// Both sides of a bilingual text, for the time before a language is chosen: "English / Spanish",
// with no bar left for the language rule to cut at.
std::string BothLanguages(const char* text);

}  // namespace tess

// The Install action: rights, directories, scanner preset, the product packages, documentation
// and tutorial, missing presets, shortcuts and the renderer component, in that order. A failing
// step shows its failure and ends the action; what was written stays.
#pragma once

#include "app/Session.h"

namespace tess {

void RunInstall(Session& session);

}  // namespace tess

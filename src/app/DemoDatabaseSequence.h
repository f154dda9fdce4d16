// The Install Demo Data Base and Studies action: writes the demo database package file.
#pragma once

#include "app/Session.h"

namespace tess {

void RunDemoDatabaseInstall(Session& session);

}  // namespace tess

// The Verify action: compares every installed product file with the copy inside the program and
// shows each difference at once. Everything is compared whatever fails on the way.
#pragma once

#include "app/Session.h"

namespace tess {

void RunVerify(Session& session);

}  // namespace tess

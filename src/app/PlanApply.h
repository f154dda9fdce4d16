// The apply of an action's plan, the one run that Install, Verify and Install Demo Data Base
// share: the digest pass and the decoding ahead when the plan asks for them, then its steps in
// order. What a failing step shows and whether the action goes on is the step's own rule.
#pragma once

#include "app/ActionPlan.h"
#include "engine/InstallerState.h"
#include "ui/MainWindow.h"

namespace tess {

// The plan is the only input; `state` and `screen` are where it works, `terason` the scanner
// choice that a scanner preset step sets and the shortcut step reads. Every package file is read
// from the stream the plan holds: the very bytes whose digests were checked are installed.
void ApplyPlan(ActionPlan& plan, InstallerState& state, MainWindow& screen, bool& terason);

}  // namespace tess

/*
 * Passes the session's parts to the failure box and the planner, so actions need only the session.
 */
#include "app/Session.h"

#include "procedures/SetupError.h"

namespace tess {

void ShowSetupError(Session& session) {
  ShowFailure(session.screen, session.state.failures);
}

bool PlanAction(Session& session, PlannedAction action, ActionPlan& plan) {
  // The language is read at each call, after it was chosen.
  PlanInputs inputs{action, session.productRoot, session.desktopFolder, session.quickLaunchFolder,
                    session.screen.Language()};
  return BuildPlan(session.state, session.packageSource, inputs, plan);
}

}  // namespace tess

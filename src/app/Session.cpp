/*
 * Joins the session to the failure display and the planner, so that the actions report failures
 * and build their plans in the same way.
 */
#include "app/Session.h"

#include "display/Transcript.h"
#include "procedures/SetupError.h"

namespace tess {

void ShowSetupError(SetupTess& state) {
  ShowFailure(state, state);
}

void ShowLastFailure(SetupTess& state, const std::string& source) {
  state.ShowMessage(state.LastMessage(), "Setup Error");
  TellFailedLoad(state, source);
}

void TellFailedLoad(const SetupTess& state, const std::string& source) {
  // Other failures add no line, so callers may call this after any failed package.
  if (state.LastLoadFailed()) {
    state.Transcript().Detail(source, state.LastPayloadOffset());
  }
}

bool PlanAction(Session& session, PlannedAction action, ActionPlan& plan) {
  // Filled anew on each call, so the plan follows the language and folders the session holds now.
  PlanInputs inputs{action, session.productRoot, session.desktopFolder, session.quickLaunchFolder,
                    session.state.Language()};
  return BuildPlan(session.state, session.packageSource, inputs, plan);
}

}  // namespace tess

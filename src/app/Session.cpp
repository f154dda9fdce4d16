#include "app/Session.h"

#include "display/Transcript.h"
#include "procedures/SetupError.h"

namespace tess {

void ShowSetupError(Session& session) {
  ShowFailure(session.screen, session.state.failures);
}

void ShowLastFailure(Session& session, const std::string& source) {
  session.screen.ShowMessage(session.state.failures.LastMessage(), "Setup Error");
  TellFailedLoad(session, source);
}

void TellFailedLoad(Session& session, const std::string& source) {
  if (session.state.image.LastLoadFailed()) {
    session.screen.Transcript().Detail(source, session.state.image.LastPayloadOffset());
  }
}

bool PlanAction(Session& session, PlannedAction action, ActionPlan& plan) {
  PlanInputs inputs{action, session.productRoot, session.desktopFolder, session.quickLaunchFolder,
                    session.screen.Language()};
  return BuildPlan(session.state, session.packageSource, inputs, plan);
}

}  // namespace tess

/*
 * Shows the status, plans the demo database action and applies the plan; a plan that fails is
 * shown and nothing is applied.
 */
#include "app/DemoDatabaseSequence.h"

#include "app/PlanApply.h"

namespace tess {

void RunDemoDatabaseInstall(Session& session) {
  session.screen.ShowStatus(
      "Installing Demo Data Base and Studies ...|Instalando Base de Datos e Im\xA0genes de Demo");
  // An older failure left here would be shown as this action's.
  session.state.failures.ClearFailure();
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::DemoDatabase, plan)) {
    ShowSetupError(session);
    return;
  }
  ApplyPlan(plan, session.state, session.screen, session.setup.TerasonFlag());
}

}  // namespace tess

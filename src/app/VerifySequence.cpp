/*
 * Clears the old failure text, plans the comparison and applies the plan; when planning fails, the
 * error is shown and nothing is applied.
 */
#include "app/VerifySequence.h"

#include "app/PlanApply.h"

namespace tess {

void RunVerify(Session& session) {
  session.screen.ShowStatus(
      " Verifying Tesselora Installation ...|Verificando Instalaci\xA2n Tesselora ...");
  session.state.failures.ClearFailure();
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::Verify, plan)) {
    ShowSetupError(session);
    return;
  }
  ApplyPlan(plan, session.state, session.screen, session.setup.TerasonFlag());
}

}  // namespace tess

#include "app/InstallSequence.h"

#include "app/InstService.h"
#include "app/PlanApply.h"

namespace tess {

namespace {

constexpr const char* kNotAdministrator = "Installer must be run with Administrator privileges";

bool RunsAsAdministrator(PlatformKind kind) {
  const InstService service(kind);
  return service.IsAdministrator();
}

}  // namespace

// Rights first, then the plan, whose digest pass refuses a damaged or foreign package while
// nothing on the disk has changed yet.
void RunInstall(Session& session) {
  InstallerState& state = session.state;
  session.screen.ShowStatus(session.installStatus);
  state.failures.ClearFailure();
  if (!RunsAsAdministrator(state.platformKind)) {
    // Recorded as well as shown, so that a scripted run that ends here exits with a failure.
    state.failures.RecordFailure("%s", kNotAdministrator);
    session.screen.ShowMessage(kNotAdministrator, "Setup Error");
    return;
  }
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::Install, plan)) {
    ShowSetupError(session);
    return;
  }
  ApplyPlan(plan, state, session.screen, session.setup.TerasonFlag());
}

}  // namespace tess

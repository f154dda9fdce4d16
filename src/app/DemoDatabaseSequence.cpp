#include "app/DemoDatabaseSequence.h"

#include "display/Transcript.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

constexpr const char* kDemoAbsent = "Demo Data Base package not present";

}  // namespace

void RunDemoDatabaseInstall(Session& session) {
  InstallerState& state = session.state;
  MainWindow& screen = session.screen;
  screen.ShowStatus(
      "Installing Demo Data Base and Studies ...|Instalando Base de Datos e Im\xA0genes de Demo");
  state.failures.ClearFailure();
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::DemoDatabase, plan)) {
    ShowSetupError(session);
    return;
  }
  // The digests before the first write, so that a damaged demo database leaves no half-written
  // studies and no new folders. The folders come before the look for the package file: an operator
  // whose c:\vad cannot be made learns that first, and an absent package still leaves the folders.
  PlanFault fault;
  if (!plan.files.empty() && !CheckPlanPayloads(state, plan, fault)) {
    ShowSetupError(session);
    if (!fault.source.empty()) {
      screen.Transcript().Detail(fault.source, fault.offset);
    }
    return;
  }
  if (!PrepareProductDirectories(state.failures, state.destinations, plan.productRoot,
                                 plan.directoryMode)) {
    ShowSetupError(session);
    return;
  }
  if (plan.files.empty()) {
    // Recorded so that a scripted run asking for the demo database does not end as a success.
    state.failures.RecordFailure("%s", kDemoAbsent);
    screen.ShowMessage(kDemoAbsent, "");
    return;
  }
  state.progress.SetProgressTotal(plan.progressTotal);
  screen.ShowProgress(0);
  PlannedPackageFile& file = plan.files.front();
  if (!state.passes.ProcessPackageFile(state.image.Store()->File(file.id), std::move(file.stream),
                                       true, false, false, false)) {
    ShowSetupError(session);
    TellFailedLoad(session, std::string(file.baseName) + ".dat");
  }
}

}  // namespace tess

#include "app/DemoDatabaseSequence.h"

#include "display/Transcript.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

constexpr const char* kDemoAbsent = "Demo Data Base package not present";

}  // namespace

void RunDemoDatabaseInstall(Session& session) {
  SetupTess& state = session.state;
  const KeptPackageFilesScope keptFiles(state);
  state.ShowStatus(
      "Installing Demo Data Base and Studies ...|Instalando Base de Datos e Im\xA0genes de Demo");
  state.ClearFailure();
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::DemoDatabase, plan)) {
    ShowSetupError(state);
    return;
  }
  // The digests before the first write, so that a damaged demo database leaves no half-written
  // studies and no new folders. The folders come before the look for the package file: an operator
  // whose c:\vad cannot be made learns that first, and an absent package still leaves the folders.
  PlanFault fault;
  if (!plan.files.empty() && !CheckPlanPayloads(state, plan, fault)) {
    ShowSetupError(state);
    if (!fault.source.empty()) {
      state.Transcript().Detail(fault.source, fault.offset);
    }
    return;
  }
  if (!PrepareProductDirectories(state, plan.productRoot, plan.directoryMode)) {
    ShowSetupError(state);
    return;
  }
  if (plan.files.empty()) {
    // Recorded so that a scripted run asking for the demo database does not end as a success.
    state.RecordFailure("%s", kDemoAbsent);
    state.ShowMessage(kDemoAbsent, "");
    return;
  }
  state.SetProgressTotal(plan.progressTotal);
  state.ShowProgress(0);
  const PlannedPackageFile& file = plan.files.front();
  if (!state.ProcessPackageFile(state.Store()->File(file.id), true, false, false, false)) {
    ShowSetupError(state);
    TellFailedLoad(state, std::string(file.baseName) + ".dat");
  }
}

}  // namespace tess

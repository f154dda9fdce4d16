#include "app/VerifySequence.h"

#include <vector>

#include "app/ActionPlan.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

// A shell folder that is gone is reported, and the comparison still runs. The box shows this
// folder's own failure, not the first one of the action. Its box is the one word about the
// files packages put there: the compare passes over them rather than failing each package that
// names the slot with a box that does not say why.
void VerifyShellFolder(Session& session, const PlannedFolder& folder) {
  InstallerState& state = session.state;
  if (!state.destinations.SetDestination(folder.slot, folder.directory.c_str(), VerifyOnly)) {
    session.screen.ShowMessage(state.failures.LastMessage(), "Setup Error");
    state.destinations.SetSlotReportedGone(folder.slot, true);
  }
}

// The gone folders hold for this Verify only: a later action registers the slots again.
class GoneFoldersScope {
 public:
  GoneFoldersScope(DestinationTable& destinations, const std::vector<PlannedFolder>& folders)
      : destinations_(destinations), folders_(folders) {}
  ~GoneFoldersScope() {
    for (const PlannedFolder& folder : folders_) {
      destinations_.SetSlotReportedGone(folder.slot, false);
    }
  }
  GoneFoldersScope(const GoneFoldersScope&) = delete;
  GoneFoldersScope& operator=(const GoneFoldersScope&) = delete;

 private:
  DestinationTable& destinations_;
  const std::vector<PlannedFolder>& folders_;
};

// Mismatches were shown one by one by the compare hook. A package that could not be loaded or
// walked to its end is shown too, so that nobody takes an unread package for a clean one; then
// the next package is verified.
void VerifyPackages(Session& session, ActionPlan& plan) {
  InstallerState& state = session.state;
  const ProductStore* store = state.image.Store();
  for (int number : plan.packages) {
    if (!state.passes.VerifyPackage(store->builtin[number], true)) {
      ShowLastFailure(session, BuiltinPackageName(number));
    }
  }
  for (PlannedPackageFile& file : plan.files) {
    if (!state.passes.ProcessPackageFile(store->File(file.id), std::move(file.stream), false, false,
                                         true, true)) {
      ShowLastFailure(session, std::string(file.baseName) + ".dat");
    }
  }
}

}  // namespace

void RunVerify(Session& session) {
  InstallerState& state = session.state;
  MainWindow& screen = session.screen;
  screen.ShowStatus(
      " Verifying Tesselora Installation ...|Verificando Instalaci\xA2n Tesselora ...");
  state.failures.ClearFailure();
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::Verify, plan)) {
    ShowSetupError(session);
    return;
  }
  DecodeAheadOfPlan(state.image, plan);
  if (!PrepareProductDirectories(state.failures, state.destinations, plan.productRoot,
                                 plan.directoryMode)) {
    ShowSetupError(session);
    return;
  }
  const GoneFoldersScope goneFolders(state.destinations, plan.shellFolders);
  for (const PlannedFolder& folder : plan.shellFolders) {
    VerifyShellFolder(session, folder);
  }
  screen.ShowProgress(0);
  state.progress.SetProgressTotal(plan.progressTotal);
  VerifyPackages(session, plan);
}

}  // namespace tess

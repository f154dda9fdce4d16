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
void VerifyShellFolder(SetupTess& state, const PlannedFolder& folder) {
  if (!state.SetDestination(folder.slot, folder.directory.c_str(), VerifyOnly)) {
    state.ShowMessage(state.LastMessage(), "Setup Error");
    state.SetSlotReportedGone(folder.slot, true);
  }
}

// The gone folders hold for this Verify only: a later action registers the slots again.
class GoneFoldersScope {
 public:
  GoneFoldersScope(SetupTess& state, const std::vector<PlannedFolder>& folders)
      : state_(state), folders_(folders) {}
  ~GoneFoldersScope() {
    for (const PlannedFolder& folder : folders_) {
      state_.SetSlotReportedGone(folder.slot, false);
    }
  }
  GoneFoldersScope(const GoneFoldersScope&) = delete;
  GoneFoldersScope& operator=(const GoneFoldersScope&) = delete;

 private:
  SetupTess& state_;
  const std::vector<PlannedFolder>& folders_;
};

// Mismatches were shown one by one by the compare hook. A package that could not be loaded or
// walked to its end is shown too, so that nobody takes an unread package for a clean one; then
// the next package is verified.
void VerifyPackages(SetupTess& state, const ActionPlan& plan) {
  const ProductStore* store = state.Store();
  for (int number : plan.packages) {
    if (!state.VerifyPackage(store->builtin[number], true)) {
      ShowLastFailure(state, BuiltinPackageName(number));
    }
  }
  for (const PlannedPackageFile& file : plan.files) {
    if (!state.VerifyPackageFile(store->File(file.id), true)) {
      ShowLastFailure(state, std::string(file.baseName) + ".dat");
    }
  }
}

}  // namespace

void RunVerify(Session& session) {
  SetupTess& state = session.state;
  const KeptPackageFilesScope keptFiles(state);
  state.ShowStatus(
      " Verifying Tesselora Installation ...|Verificando Instalaci\xA2n Tesselora ...");
  state.ClearFailure();
  ActionPlan plan;
  if (!PlanAction(session, PlannedAction::Verify, plan)) {
    ShowSetupError(state);
    return;
  }
  DecodeAheadOfPlan(state, plan);
  if (!PrepareProductDirectories(state, plan.productRoot, plan.directoryMode)) {
    ShowSetupError(state);
    return;
  }
  const GoneFoldersScope goneFolders(state, plan.shellFolders);
  for (const PlannedFolder& folder : plan.shellFolders) {
    VerifyShellFolder(state, folder);
  }
  state.ShowProgress(0);
  state.SetProgressTotal(plan.progressTotal);
  VerifyPackages(state, plan);
}

}  // namespace tess

#include "app/DemoDatabaseSequence.h"

#include "app/ProgressTotals.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

constexpr const char* kDemoAbsent = "Demo Data Base package not present";

}  // namespace

void RunDemoDatabaseInstall(Session& session) {
  SetupTess& state = session.state;
  state.ShowStatus(
      "Installing Demo Data Base and Studies ...|Instalando Base de Datos e Im\xA0genes de Demo");
  state.ClearFailure();
  if (!PrepareProductDirectories(state, session.productRoot, CreateMissing)) {
    ShowSetupError(state);
    return;
  }
  if (!ApplyPackageDirectory(session)) {
    ShowSetupError(state);
    return;
  }
  if (!state.PackageFileExists(kDemoDatabaseFile)) {
    // Recorded so that a scripted run asking for the demo database does not end as a success.
    state.RecordFailure("%s", kDemoAbsent);
    state.ShowMessage(kDemoAbsent, "");
    return;
  }
  state.SetProgressTotal(DemoDatabaseProgressTotal(state));
  state.ShowProgress(0);
  if (!state.ProcessPackageFile(state.Store()->File(PackageFileId::DemoDatabase), true, false,
                                false, false)) {
    ShowSetupError(state);
  }
}

}  // namespace tess

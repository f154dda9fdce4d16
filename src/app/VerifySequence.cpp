#include "app/VerifySequence.h"

#include "app/ProgressTotals.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

// A shell folder that is gone is reported, and the comparison still runs.
void VerifyShellFolder(SetupTess& state, uint8_t slot, const std::string& folder) {
  if (!folder.empty() && !state.SetDestination(slot, folder.c_str(), VerifyOnly)) {
    ShowSetupError(state);
  }
}

void VerifyPackageFileIfPresent(SetupTess& state, const char* baseName, PackageFileId id) {
  if (state.PackageFileExists(baseName)) {
    state.VerifyPackageFile(state.Store()->File(id), true);
  }
}

// Results are not looked at: each mismatch was shown by the compare hook, and a package that
// cannot be loaded keeps its failure text for the exit code.
void VerifyPackages(SetupTess& state) {
  const ProductStore* store = state.Store();
  for (int number = 0; number <= 12; ++number) {
    state.VerifyPackage(store->builtin[number], true);
  }
  const int language = state.Language() == 1 ? 1 : 0;
  VerifyPackageFileIfPresent(state, DocumentationFile(language),
                             language == 1 ? PackageFileId::DocSpanish : PackageFileId::DocEnglish);
  VerifyPackageFileIfPresent(state, kTutorialFile, PackageFileId::Tutorial);
}

}  // namespace

void RunVerify(Session& session) {
  SetupTess& state = session.state;
  state.ShowStatus(
      " Verifying Tesselora Installation ...|Verificando Instalaci\xA2n Tesselora ...");
  state.ClearFailure();
  if (!PrepareProductDirectories(state, session.productRoot, VerifyOnly)) {
    ShowSetupError(state);
    return;
  }
  VerifyShellFolder(state, kDesktopSlot, session.desktopFolder);
  VerifyShellFolder(state, kQuickLaunchSlot, session.quickLaunchFolder);
  if (!ApplyPackageDirectory(session)) {
    ShowSetupError(state);
    return;
  }
  state.ShowProgress(0);
  state.SetProgressTotal(ProductProgressTotal(state, state.Language()));
  VerifyPackages(state);
}

}  // namespace tess

#include "app/InstallSequence.h"

#include "app/InstService.h"
#include "app/ProgressTotals.h"
#include "procedures/ComponentRegistration.h"
#include "procedures/Presets.h"
#include "procedures/ProductLayout.h"
#include "procedures/Shortcuts.h"
#include "procedures/TreeDeletion.h"

namespace tess {

namespace {

constexpr const char* kNotAdministrator = "Installer must be run with Administrator privileges";

bool RunsAsAdministrator() {
  InstService service;
  return service.IsAdministrator();
}

// The product's old desktop folder and its old shortcut files go before new links are made.
void ClearOldDesktopItems(Session& session) {
  const std::string& desktop = session.desktopFolder;
  session.state.SetDestination(kDesktopSlot, desktop.c_str(), RegisterOnly);
  deltree((desktop + "\\Tesselora").c_str(), 1, 1);
  deltree((desktop + "\\Tessel*.pif").c_str(), 0, 0);
}

// Rights, directories and the shell folders' slots. False when the action must stop; the
// failure is shown by then.
bool PrepareInstall(Session& session) {
  SetupTess& state = session.state;
  if (!RunsAsAdministrator()) {
    // Recorded as well as shown, so that a scripted run that ends here exits with a failure.
    state.RecordFailure("%s", kNotAdministrator);
    state.ShowMessage(kNotAdministrator, "Setup Error");
    return false;
  }
  if (!PrepareProductDirectories(state, session.productRoot, CreateMissing)) {
    ShowSetupError(state);
    return false;
  }
  if (!session.desktopFolder.empty()) {
    ClearOldDesktopItems(session);
  }
  if (!session.quickLaunchFolder.empty()) {
    state.SetDestination(kQuickLaunchSlot, session.quickLaunchFolder.c_str(), RegisterOnly);
  }
  if (state.HasFailure()) {
    ShowSetupError(state);
    return false;
  }
  return true;
}

bool EnsureScannerPreset(Session& session) {
  SetupTess& state = session.state;
  if (FileExists((session.productRoot + "\\stygrab1.cnf").c_str())) {
    return true;
  }
  return SelectScannerPreset(state, state, state.TerasonFlag(), session.desktopFolder);
}

bool InstallBuiltinPackages(SetupTess& state) {
  const ProductStore* store = state.Store();
  for (int number = 0; number <= 12; ++number) {
    if (!state.InstallPackage(store->builtin[number], false)) {
      return false;
    }
  }
  return true;
}

bool InstallPackageFileIfPresent(SetupTess& state, const char* baseName, PackageFileId id) {
  if (!state.PackageFileExists(baseName)) {
    return true;
  }
  return state.ProcessPackageFile(state.Store()->File(id), true, false, false, false);
}

bool InstallPackages(SetupTess& state) {
  const int language = state.Language() == 1 ? 1 : 0;
  const PackageFileId doc = language == 1 ? PackageFileId::DocSpanish : PackageFileId::DocEnglish;
  return InstallBuiltinPackages(state) &&
         InstallPackageFileIfPresent(state, DocumentationFile(language), doc) &&
         InstallPackageFileIfPresent(state, kTutorialFile, PackageFileId::Tutorial);
}

void FinishInstall(Session& session) {
  SetupTess& state = session.state;
  // A shortcut that could not be made is recorded as well as shown: the installation goes on,
  // but a scripted run must not end as if everything had been done.
  MakeShortcuts(session.productRoot, session.desktopFolder, session.quickLaunchFolder,
                state.Terason(), [&state](const char* text) {
                  state.RecordFailure("%s", text);
                  state.ShowMessage(text, "");
                });
  if (!RegisterComponent((session.productRoot + "\\zylrend.ax").c_str())) {
    state.RecordFailure("Error registering component");
    state.ShowMessage("Error registering component", "Setup Error");
  }
}

}  // namespace

void RunInstall(Session& session) {
  SetupTess& state = session.state;
  state.ShowStatus(session.installStatus);
  state.ClearFailure();
  if (!PrepareInstall(session)) {
    return;
  }
  if (!EnsureScannerPreset(session)) {
    ShowSetupError(state);
    return;
  }
  state.ShowStatus("Installing Tesselora ...|Instalando Tesselora ...");
  if (!ApplyPackageDirectory(session)) {
    ShowSetupError(state);
    return;
  }
  state.ShowProgress(0);
  state.SetProgressTotal(ProductProgressTotal(state, state.Language()));
  if (!InstallPackages(state) || !ResetAllPresets(state, state, true)) {
    ShowSetupError(state);
    return;
  }
  FinishInstall(session);
}

}  // namespace tess

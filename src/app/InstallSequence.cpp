#include "app/InstallSequence.h"

#include "app/InstService.h"
#include "core/ProductFacts.h"
#include "display/Transcript.h"
#include "platform/FileContents.h"
#include "procedures/ComponentRegistration.h"
#include "procedures/Presets.h"
#include "procedures/ProductLayout.h"
#include "procedures/RendererComponent.h"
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

// Directories and the shell folders' slots. False when the action must stop; the failure is
// shown by then.
bool PrepareInstall(Session& session) {
  SetupTess& state = session.state;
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

// Rights first, then the plan and its digest pass: a damaged or foreign package is refused
// while nothing on the disk has changed yet.
bool PlanInstall(Session& session, ActionPlan& plan) {
  SetupTess& state = session.state;
  if (!RunsAsAdministrator()) {
    // Recorded as well as shown, so that a scripted run that ends here exits with a failure.
    state.RecordFailure("%s", kNotAdministrator);
    state.ShowMessage(kNotAdministrator, "Setup Error");
    return false;
  }
  if (!PlanAction(session, PlannedAction::Install, plan)) {
    ShowSetupError(state);
    return false;
  }
  DecodeAheadOfPlan(state, plan, /*withPackageFiles=*/false);
  PlanFault fault;
  if (!CheckPlanPayloads(state, plan, fault)) {
    ShowSetupError(state);
    if (!fault.source.empty()) {
      state.Transcript().Detail(fault.source, fault.offset);
    }
    return false;
  }
  // Now with the package files the pass kept open: they are decoded while the packages before
  // them are written.
  DecodeAheadOfPlan(state, plan);
  return true;
}

bool EnsureScannerPreset(Session& session) {
  SetupTess& state = session.state;
  if (platform::FileExists((session.productRoot + "\\" + product::kScannerPreset).c_str())) {
    return true;
  }
  return SelectScannerPreset(state, state, state.TerasonFlag(), session.desktopFolder);
}

// The product packages, then the documentation and tutorial files the plan found. A failure is
// shown, with the package named in the transcript when it could not be loaded.
bool InstallPackages(SetupTess& state, const ActionPlan& plan) {
  const ProductStore* store = state.Store();
  for (int number : plan.packages) {
    if (!state.InstallPackage(store->builtin[number], false)) {
      ShowSetupError(state);
      TellFailedLoad(state, BuiltinPackageName(number));
      return false;
    }
  }
  for (const PlannedPackageFile& file : plan.files) {
    if (!state.ProcessPackageFile(store->File(file.id), true, false, false, false)) {
      ShowSetupError(state);
      TellFailedLoad(state, std::string(file.baseName) + ".dat");
      return false;
    }
  }
  return true;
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
  // A file there that is not the one just installed is refused with a box naming it; every
  // other failure shows the one registration text.
  const RendererComponent component(state, session.productRoot);
  bool refused = false;
  const bool registered = RegisterComponent(component.File(), [&](const char* text) {
    refused = true;
    state.RecordFailure("%s", text);
    state.ShowMessage(text, "Setup Error");
  });
  if (!registered && !refused) {
    state.RecordFailure("Error registering component");
    state.ShowMessage("Error registering component", "Setup Error");
  }
}

}  // namespace

void RunInstall(Session& session) {
  SetupTess& state = session.state;
  const KeptPackageFilesScope keptFiles(state);
  state.ShowStatus(session.installStatus);
  state.ClearFailure();
  ActionPlan plan;
  if (!PlanInstall(session, plan) || !PrepareInstall(session)) {
    return;
  }
  if (!EnsureScannerPreset(session)) {
    ShowPresetsFailure(state, state);
    return;
  }
  state.ShowStatus("Installing Tesselora ...|Instalando Tesselora ...");
  state.ShowProgress(0);
  state.SetProgressTotal(plan.progressTotal);
  if (!InstallPackages(state, plan)) {
    return;
  }
  if (!ResetAllPresets(state, state, true)) {
    ShowPresetsFailure(state, state);
    return;
  }
  FinishInstall(session);
}

}  // namespace tess

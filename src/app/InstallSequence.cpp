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

bool RunsAsAdministrator(PlatformKind kind) {
  const InstService service(kind);
  return service.IsAdministrator();
}

// The product's old desktop folder and its old shortcut files go before new links are made.
void ClearOldDesktopItems(Session& session) {
  const std::string& desktop = session.desktopFolder;
  session.state.destinations.SetDestination(kDesktopSlot, desktop.c_str(), RegisterOnly);
  deltree((desktop + "\\Tesselora").c_str(), 1, 1);
  deltree((desktop + "\\Tessel*.pif").c_str(), 0, 0);
}

// Directories and the shell folders' slots. False when the action must stop; the failure is
// shown by then.
bool PrepareInstall(Session& session) {
  InstallerState& state = session.state;
  if (!PrepareProductDirectories(state.failures, state.destinations, session.productRoot,
                                 CreateMissing)) {
    ShowSetupError(session);
    return false;
  }
  if (!session.desktopFolder.empty()) {
    ClearOldDesktopItems(session);
  }
  if (!session.quickLaunchFolder.empty()) {
    state.destinations.SetDestination(kQuickLaunchSlot, session.quickLaunchFolder.c_str(),
                                      RegisterOnly);
  }
  if (state.failures.HasFailure()) {
    ShowSetupError(session);
    return false;
  }
  return true;
}

// Rights first, then the plan and its digest pass: a damaged or foreign package is refused
// while nothing on the disk has changed yet.
bool PlanInstall(Session& session, ActionPlan& plan) {
  InstallerState& state = session.state;
  if (!RunsAsAdministrator(state.platformKind)) {
    // Recorded as well as shown, so that a scripted run that ends here exits with a failure.
    state.failures.RecordFailure("%s", kNotAdministrator);
    session.screen.ShowMessage(kNotAdministrator, "Setup Error");
    return false;
  }
  if (!PlanAction(session, PlannedAction::Install, plan)) {
    ShowSetupError(session);
    return false;
  }
  DecodeAheadOfPlan(state.image, plan, /*withPackageFiles=*/false);
  PlanFault fault;
  if (!CheckPlanPayloads(state, plan, fault)) {
    ShowSetupError(session);
    if (!fault.source.empty()) {
      session.screen.Transcript().Detail(fault.source, fault.offset);
    }
    return false;
  }
  // Now with the package files the pass kept open: they are decoded while the packages before
  // them are written.
  DecodeAheadOfPlan(state.image, plan);
  return true;
}

bool EnsureScannerPreset(Session& session) {
  if (platform::FileExists((session.productRoot + "\\" + product::kScannerPreset).c_str())) {
    return true;
  }
  return SelectScannerPreset(session.state, session.screen, session.setup.TerasonFlag(),
                             session.desktopFolder);
}

// The product packages, then the documentation and tutorial files the plan found. A failure is
// shown, with the package named in the transcript when it could not be loaded.
bool InstallPackages(Session& session, ActionPlan& plan) {
  InstallerState& state = session.state;
  const ProductStore* store = state.image.Store();
  for (int number : plan.packages) {
    if (!state.passes.InstallPackage(store->builtin[number], false)) {
      ShowSetupError(session);
      TellFailedLoad(session, BuiltinPackageName(number));
      return false;
    }
  }
  for (PlannedPackageFile& file : plan.files) {
    if (!state.passes.ProcessPackageFile(store->File(file.id), std::move(file.stream), true, false,
                                         false, false)) {
      ShowSetupError(session);
      TellFailedLoad(session, std::string(file.baseName) + ".dat");
      return false;
    }
  }
  return true;
}

void FinishInstall(Session& session) {
  FailureLog& failures = session.state.failures;
  MainWindow& screen = session.screen;
  // A shortcut that could not be made is recorded as well as shown: the installation goes on,
  // but a scripted run must not end as if everything had been done.
  MakeShortcuts(session.productRoot, session.desktopFolder, session.quickLaunchFolder,
                session.setup.Terason(), [&failures, &screen](const char* text) {
                  failures.RecordFailure("%s", text);
                  screen.ShowMessage(text, "");
                });
  // A file there that is not the one just installed is refused with a box naming it; every
  // other failure shows the one registration text.
  const RendererComponent component(session.state.image, session.productRoot);
  bool refused = false;
  const bool registered = RegisterComponent(component.File(), [&](const char* text) {
    refused = true;
    failures.RecordFailure("%s", text);
    screen.ShowMessage(text, "Setup Error");
  });
  if (!registered && !refused) {
    failures.RecordFailure("Error registering component");
    screen.ShowMessage("Error registering component", "Setup Error");
  }
}

}  // namespace

void RunInstall(Session& session) {
  InstallerState& state = session.state;
  MainWindow& screen = session.screen;
  screen.ShowStatus(session.installStatus);
  state.failures.ClearFailure();
  ActionPlan plan;
  if (!PlanInstall(session, plan) || !PrepareInstall(session)) {
    return;
  }
  if (!EnsureScannerPreset(session)) {
    ShowPresetsFailure(screen, state.failures, state.image);
    return;
  }
  screen.ShowStatus("Installing Tesselora ...|Instalando Tesselora ...");
  screen.ShowProgress(0);
  state.progress.SetProgressTotal(plan.progressTotal);
  if (!InstallPackages(session, plan)) {
    return;
  }
  if (!ResetAllPresets(state, screen, true)) {
    ShowPresetsFailure(screen, state.failures, state.image);
    return;
  }
  FinishInstall(session);
}

}  // namespace tess

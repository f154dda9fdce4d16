#include "app/PlanApply.h"

#include <string>
#include <type_traits>
#include <vector>

#include "core/ProductFacts.h"
#include "display/Transcript.h"
#include "procedures/ComponentRegistration.h"
#include "procedures/Presets.h"
#include "procedures/ProductLayout.h"
#include "procedures/RendererComponent.h"
#include "procedures/SetupError.h"
#include "procedures/Shortcuts.h"
#include "procedures/TreeDeletion.h"

namespace tess {

namespace {

class PlanRun {
 public:
  PlanRun(ActionPlan& plan, InstallerState& state, MainWindow& screen, bool& terason)
      : plan_(plan), state_(state), screen_(screen), terason_(terason) {}
  // The shell folders found gone hold for this action only: a later one registers them again.
  ~PlanRun() {
    for (uint8_t slot : goneSlots_) {
      state_.destinations.SetSlotReportedGone(slot, false);
    }
  }
  PlanRun(const PlanRun&) = delete;
  PlanRun& operator=(const PlanRun&) = delete;

  void Run() {
    if (!Payloads()) {
      return;
    }
    for (PlanStep& planned : plan_.steps) {
      if (!std::visit([this](auto& s) { return Do(s); }, planned)) {
        return;
      }
    }
  }

 private:
  // A damaged or foreign package is refused while nothing on the disk has changed yet.
  bool Payloads() {
    // While the digest pass reads the package files on this thread, no worker may read them.
    if (plan_.decodeAhead) {
      DecodeAheadOfPlan(state_.image, plan_, /*withPackageFiles=*/!plan_.digestFirst);
    }
    if (!plan_.digestFirst) {
      return true;
    }
    PlanFault fault;
    if (!CheckPlanPayloads(state_, plan_, fault)) {
      ShowFailure(screen_, state_.failures);
      if (!fault.source.empty()) {
        screen_.Transcript().Detail(fault.source, fault.offset);
      }
      return false;
    }
    // Now with the package files the pass kept open: they are decoded while the packages before
    // them are written.
    if (plan_.decodeAhead) {
      DecodeAheadOfPlan(state_.image, plan_);
    }
    return true;
  }

  // After a package that failed: names it and its payload in the transcript when a load failed,
  // since the box names no file.
  void TellFailedLoad(const std::string& source) {
    if (state_.image.LastLoadFailed()) {
      screen_.Transcript().Detail(source, state_.image.LastPayloadOffset());
    }
  }

  // A copy that fails ends the action with its first failure shown; a comparison that fails
  // shows its newest (an action that goes on shows each one) and the next package is compared,
  // so that nobody takes an unread package for a clean one.
  bool Failed(PackagePass pass, const std::string& source) {
    if (pass == PackagePass::Compare) {
      screen_.ShowMessage(state_.failures.LastMessage(), "Setup Error");
      TellFailedLoad(source);
      return true;
    }
    ShowFailure(screen_, state_.failures);
    TellFailedLoad(source);
    return false;
  }

  bool Do(step::PrepareFolders& s) {
    if (!PrepareProductDirectories(state_.failures, state_.destinations, s.root, s.mode)) {
      ShowFailure(screen_, state_.failures);
      return false;
    }
    return true;
  }

  // The product's old desktop folder and its old shortcut files go before new links are made.
  bool Do(step::RegisterShellFolders& s) {
    for (const PlannedFolder& folder : s.folders) {
      state_.destinations.SetDestination(folder.slot, folder.directory.c_str(), RegisterOnly);
      if (folder.slot == kDesktopSlot) {
        deltree((folder.directory + "\\Tesselora").c_str(), 1, 1);
        deltree((folder.directory + "\\Tessel*.pif").c_str(), 0, 0);
      }
    }
    if (state_.failures.HasFailure()) {
      ShowFailure(screen_, state_.failures);
      return false;
    }
    return true;
  }

  // A shell folder that is gone is reported, and the comparison still runs. The box shows this
  // folder's own failure, not the first one of the action. Its box is the one word about the
  // files packages put there: the compare passes over them rather than failing each package that
  // names the slot with a box that does not say why.
  bool Do(step::VerifyShellFolders& s) {
    for (const PlannedFolder& folder : s.folders) {
      goneSlots_.push_back(folder.slot);
      if (!state_.destinations.SetDestination(folder.slot, folder.directory.c_str(), VerifyOnly)) {
        screen_.ShowMessage(state_.failures.LastMessage(), "Setup Error");
        state_.destinations.SetSlotReportedGone(folder.slot, true);
      }
    }
    return true;
  }

  bool Do(step::ChooseScannerPreset& s) {
    if (ScannerPresetInstalled(s.root)) {
      return true;
    }
    if (!SelectScannerPreset(state_, screen_, terason_, s.desktopFolder)) {
      ShowPresetsFailure(screen_, state_.failures, state_.image);
      return false;
    }
    return true;
  }

  bool Do(step::StartProgress& s) {
    if (s.status != nullptr) {
      screen_.ShowStatus(s.status);
    }
    screen_.ShowProgress(0);
    state_.progress.SetProgressTotal(plan_.progressTotal);
    return true;
  }

  bool Do(step::BuiltinPackage& s) {
    const PackageDescriptor* descriptor = state_.image.Store()->builtin[s.number];
    const bool done =
        s.pass == PackagePass::Compare
            ? state_.passes.VerifyPackage(descriptor, true)
            : state_.passes.InstallPackage(descriptor, s.pass == PackagePass::CopyMissing);
    return done || Failed(s.pass, BuiltinPackageName(s.number));
  }

  bool Do(step::PackageFileStep& s) {
    const bool compare = s.pass == PackagePass::Compare;
    const bool done = state_.passes.ProcessPackageFile(
        state_.image.Store()->File(s.id), std::move(s.stream), !compare,
        s.pass == PackagePass::CopyMissing, compare, compare);
    return done || Failed(s.pass, std::string(s.baseName) + ".dat");
  }

  bool Do(step::Refuse& s) {
    state_.failures.RecordFailure("%s", s.text);
    screen_.ShowMessage(s.text, "");
    return false;
  }

  // A shortcut that could not be made is recorded as well as shown: the installation goes on,
  // but a scripted run must not end as if everything had been done.
  bool Do(step::MakeShortcuts& s) {
    FailureLog& failures = state_.failures;
    MainWindow& screen = screen_;
    MakeShortcuts(s.root, s.desktopFolder, s.quickLaunchFolder, terason_,
                  [&failures, &screen](const char* text) {
                    failures.RecordFailure("%s", text);
                    screen.ShowMessage(text, "");
                  });
    return true;
  }

  // A file there that is not the one just installed is refused with a box naming it; every
  // other failure shows the one registration text.
  bool Do(step::RegisterComponent& s) {
    const RendererComponent component(state_.image, s.root);
    bool refused = false;
    const bool registered = tess::RegisterComponent(component.File(), [&](const char* text) {
      refused = true;
      state_.failures.RecordFailure("%s", text);
      screen_.ShowMessage(text, "Setup Error");
    });
    if (!registered && !refused) {
      state_.failures.RecordFailure("Error registering component");
      screen_.ShowMessage("Error registering component", "Setup Error");
    }
    return true;
  }

  ActionPlan& plan_;
  InstallerState& state_;
  MainWindow& screen_;
  bool& terason_;
  std::vector<uint8_t> goneSlots_;
};

}  // namespace

void ApplyPlan(ActionPlan& plan, InstallerState& state, MainWindow& screen, bool& terason) {
  PlanRun run(plan, state, screen, terason);
  run.Run();
}

}  // namespace tess

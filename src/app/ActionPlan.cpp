#include "app/ActionPlan.h"

#include <memory>
#include <type_traits>

#include "app/PackageSource.h"
#include "app/ProgressTotals.h"
#include "core/ProductFacts.h"
#include "package/PackageFilePath.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

using product::kFactoryPresetsPackage;
using product::kFirstProductPackage;
using product::kLastProductPackage;

constexpr const char* kDemoAbsent = "Demo Data Base package not present";
constexpr const char* kInstallingStatus = "Installing Tesselora ...|Instalando Tesselora ...";

// A package file is present when it can be opened for reading. The plan keeps the stream for the
// digest pass and the apply, so that the action opens each package file once.
bool AddFileIfPresent(const PackageFiles& packageFiles, PackageFileId id, const char* baseName,
                      PackagePass pass, ActionPlan& plan) {
  char path[kPackageDirectorySize];
  if (!LocatePackageFile(packageFiles.PackageDirectory(), baseName, path, sizeof path)) {
    return false;
  }
  std::unique_ptr<platform::File> file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  if (!file) {
    return false;
  }
  plan.steps.push_back(step::PackageFileStep{id, baseName, path, std::move(file), pass});
  return true;
}

std::vector<PlannedFolder> ShellFolders(const PlanInputs& inputs) {
  std::vector<PlannedFolder> folders;
  if (!inputs.desktopFolder.empty()) {
    folders.push_back({kDesktopSlot, inputs.desktopFolder});
  }
  if (!inputs.quickLaunchFolder.empty()) {
    folders.push_back({kQuickLaunchSlot, inputs.quickLaunchFolder});
  }
  return folders;
}

// Install and Verify: the directories and shell folders, the product packages, then the
// language's documentation and the tutorial when they are there; Install then adds the presets
// that are missing, the shortcuts and the component's registration.
void PlanProduct(const InstallerState& state, const PlanInputs& inputs, ActionPlan& plan) {
  const bool install = inputs.action == PlannedAction::Install;
  const int side = inputs.language == 1 ? 1 : 0;
  plan.decodeAhead = true;
  plan.digestFirst = install;
  plan.steps.push_back(
      step::PrepareFolders{inputs.productRoot, install ? CreateMissing : VerifyOnly});
  if (install) {
    plan.steps.push_back(step::RegisterShellFolders{ShellFolders(inputs)});
    plan.steps.push_back(step::ChooseScannerPreset{inputs.productRoot, inputs.desktopFolder});
    plan.steps.push_back(step::StartProgress{kInstallingStatus});
  } else {
    plan.steps.push_back(step::VerifyShellFolders{ShellFolders(inputs)});
    plan.steps.push_back(step::StartProgress{});
  }
  const PackagePass pass = install ? PackagePass::Copy : PackagePass::Compare;
  for (int number = kFirstProductPackage; number <= kLastProductPackage; ++number) {
    plan.steps.push_back(step::BuiltinPackage{number, pass});
  }
  const ProductStore* store = state.image.Store();
  // The presets count in Verify's total too, which is why its bar ends short of 100.
  plan.progressTotal = store != nullptr ? store->productTotal[side] : 0;
  const PackageFileId documentation = product::LanguageOf(side).documentation;
  for (PackageFileId id : {documentation, PackageFileId::Tutorial}) {
    if (AddFileIfPresent(state.packageFiles, id, product::PackageFileName(id), pass, plan) &&
        store != nullptr) {
      plan.progressTotal += store->File(id).unpackedTotal;
    }
  }
  if (install) {
    for (int number : {kFactoryPresetsPackage, product::LanguageOf(side).presetsPackage}) {
      plan.steps.push_back(step::BuiltinPackage{number, PackagePass::CopyMissing});
    }
    plan.steps.push_back(
        step::MakeShortcuts{inputs.productRoot, inputs.desktopFolder, inputs.quickLaunchFolder});
    plan.steps.push_back(step::RegisterComponent{inputs.productRoot});
  }
}

// The digests before the first write, so that a damaged demo database leaves no half-written
// studies and no new folders. The folders come before the look for the package file: an operator
// whose c:\vad cannot be made learns that first, and an absent package still leaves the folders.
void PlanDemoDatabase(const InstallerState& state, const PlanInputs& inputs, ActionPlan& plan) {
  plan.digestFirst = true;
  plan.steps.push_back(step::PrepareFolders{inputs.productRoot, CreateMissing});
  ActionPlan file;
  if (AddFileIfPresent(state.packageFiles, PackageFileId::DemoDatabase, kDemoDatabaseFile,
                       PackagePass::Copy, file)) {
    plan.steps.push_back(step::StartProgress{});
    plan.steps.push_back(std::move(file.steps.front()));
  } else {
    // Recorded so that a scripted run asking for the demo database does not end as a success.
    plan.steps.push_back(step::Refuse{kDemoAbsent});
  }
  plan.progressTotal = DemoDatabaseProgressTotal(state.image.Store());
}

const char* ActionName(PlannedAction action) {
  switch (action) {
    case PlannedAction::Install:
      return "install";
    case PlannedAction::Verify:
      return "verify";
    case PlannedAction::DemoDatabase:
      break;
  }
  return "demo-database";
}

std::string Describe(const PlanStep& planned) {
  return std::visit(
      [](const auto& s) -> std::string {
        using Step = std::decay_t<decltype(s)>;
        std::string text;
        if constexpr (std::is_same_v<Step, step::PrepareFolders>) {
          text = "directories " + s.root + (s.mode == VerifyOnly ? " verify\n" : " create\n");
        } else if constexpr (std::is_same_v<Step, step::RegisterShellFolders> ||
                             std::is_same_v<Step, step::VerifyShellFolders>) {
          for (const PlannedFolder& folder : s.folders) {
            text += "slot " + std::to_string(folder.slot) + " " + folder.directory + "\n";
          }
        } else if constexpr (std::is_same_v<Step, step::ChooseScannerPreset>) {
          text = "scanner-preset\n";
        } else if constexpr (std::is_same_v<Step, step::BuiltinPackage>) {
          text = (s.pass == PackagePass::CopyMissing ? "presets " : "") +
                 BuiltinPackageName(s.number) + "\n";
        } else if constexpr (std::is_same_v<Step, step::PackageFileStep>) {
          text = std::string("package-file ") + s.baseName + " " + s.path + "\n";
        } else if constexpr (std::is_same_v<Step, step::Refuse>) {
          text = std::string("refuse ") + s.text + "\n";
        } else if constexpr (std::is_same_v<Step, step::MakeShortcuts>) {
          text = "shortcuts\n";
        } else if constexpr (std::is_same_v<Step, step::RegisterComponent>) {
          text = "register-component\n";
        }
        return text;  // the progress step is the total's line at the end
      },
      planned);
}

}  // namespace

void ActionPlan::Clear() {
  for (step::PackageFileStep* file : PackageFiles()) {
    if (lookAhead != nullptr && file->stream) {
      lookAhead->ForgetStream(file->stream.get());  // its payloads may be being decoded ahead
    }
  }
  lookAhead = nullptr;
  action = PlannedAction::Install;
  progressTotal = 0;
  digestFirst = false;
  decodeAhead = false;
  steps.clear();
}

std::vector<step::PackageFileStep*> ActionPlan::PackageFiles() {
  std::vector<step::PackageFileStep*> files;
  for (PlanStep& planned : steps) {
    if (auto* file = std::get_if<step::PackageFileStep>(&planned)) {
      files.push_back(file);
    }
  }
  return files;
}

std::vector<int> ActionPlan::BuiltinPackages(PackagePass pass) const {
  std::vector<int> numbers;
  for (const PlanStep& planned : steps) {
    const auto* package = std::get_if<step::BuiltinPackage>(&planned);
    if (package != nullptr && package->pass == pass) {
      numbers.push_back(package->number);
    }
  }
  return numbers;
}

std::string BuiltinPackageName(int number) {
  return "package " + std::to_string(number);
}

bool BuildPlan(InstallerState& state, const PackageSource& source, const PlanInputs& inputs,
               ActionPlan& plan) {
  // A new plan holds only the package files it finds itself.
  plan.Clear();
  plan.action = inputs.action;
  if (!CheckPackageSource(source, state.failures, inputs.language)) {
    return false;
  }
  if (inputs.action == PlannedAction::DemoDatabase) {
    PlanDemoDatabase(state, inputs, plan);
  } else {
    PlanProduct(state, inputs, plan);
  }
  return true;
}

std::string DescribePlan(const ActionPlan& plan) {
  std::string text = std::string("action ") + ActionName(plan.action) + "\n";
  for (const PlanStep& planned : plan.steps) {
    text += Describe(planned);
  }
  text += "progress-total " + std::to_string(plan.progressTotal) + "\n";
  return text;
}

}  // namespace tess

#include "app/ActionPlan.h"

#include <algorithm>
#include <memory>

#include "app/PackageSource.h"
#include "app/ProgressTotals.h"
#include "core/ProductFacts.h"
#include "package/DecodeAhead.h"
#include "package/PackageFilePath.h"
#include "package/PayloadCheck.h"
#include "platform/File.h"
#include "procedures/ProductLayout.h"

namespace tess {

namespace {

using product::kFactoryPresetsPackage;
using product::kFirstProductPackage;
using product::kLastProductPackage;

// A package file is present when it can be opened for reading. The plan keeps the stream for the
// digest pass and the apply, so that the action opens each package file once.
void AddFileIfPresent(const PackageFiles& packageFiles, PackageFileId id, const char* baseName,
                      ActionPlan& plan) {
  char path[kPackageDirectorySize];
  if (!LocatePackageFile(packageFiles.PackageDirectory(), baseName, path, sizeof path)) {
    return;
  }
  std::unique_ptr<platform::File> file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  if (!file) {
    return;
  }
  plan.files.push_back({id, baseName, path, std::move(file)});
}

void PlanProduct(const InstallerState& state, const PlanInputs& inputs, ActionPlan& plan) {
  const int side = inputs.language == 1 ? 1 : 0;
  for (int number = kFirstProductPackage; number <= kLastProductPackage; ++number) {
    plan.packages.push_back(number);
  }
  if (inputs.action == PlannedAction::Install) {
    plan.presetPackages = {kFactoryPresetsPackage, product::LanguageOf(side).presetsPackage};
  }
  if (!inputs.desktopFolder.empty()) {
    plan.shellFolders.push_back({kDesktopSlot, inputs.desktopFolder});
  }
  if (!inputs.quickLaunchFolder.empty()) {
    plan.shellFolders.push_back({kQuickLaunchSlot, inputs.quickLaunchFolder});
  }
  const PackageFileId documentation = product::LanguageOf(side).documentation;
  AddFileIfPresent(state.packageFiles, documentation, product::PackageFileName(documentation),
                   plan);
  AddFileIfPresent(state.packageFiles, PackageFileId::Tutorial, kTutorialFile, plan);
  const ProductStore* store = state.image.Store();
  if (store == nullptr) {
    return;
  }
  // The presets count in Verify's total too, which is why its bar ends short of 100.
  plan.progressTotal = store->productTotal[side];
  for (const PlannedPackageFile& file : plan.files) {
    plan.progressTotal += store->File(file.id).unpackedTotal;
  }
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

bool CheckBuiltin(FailureLog& failures, int number, const PayloadCheck& check, PlanFault& fault) {
  if (check.Passed()) {
    return true;
  }
  RecordPayloadFault(failures, check);
  fault = {BuiltinPackageName(number), check.offset};
  return false;
}

bool AskReadErrorHook(void* hooks) {
  return static_cast<PassHooks*>(hooks)->OnReadError();
}

void LongWorkHook(void* hooks) {
  static_cast<PassHooks*>(hooks)->OnLongWork();
}

bool CheckFile(InstallerState& state, PlannedPackageFile& planned, PlanFault& fault) {
  const std::string name = std::string(planned.baseName) + ".dat";
  if (!planned.stream) {
    state.failures.RecordFailure("File %s couldn't be opened", planned.baseName);
    fault = {};  // the failure text names the file already
    return false;
  }
  const PayloadCheck check =
      CheckPackageFilePayloads(*planned.stream, state.image.Store()->File(planned.id),
                               &AskReadErrorHook, &state.hooks, DecodeWorkerCount(), &LongWorkHook);
  if (check.Passed()) {
    // The apply reads the file through this same stream: one open per action.
    return true;
  }
  planned.stream->Close();
  planned.stream.reset();
  RecordPayloadFault(state.failures, check);
  fault = {name, check.offset};
  return false;
}

}  // namespace

namespace {

void DecodeAheadOf(PackageImage& image, ActionPlan& plan, bool withPackageFiles, size_t keep) {
  const ProductStore* store = image.Store();
  if (store == nullptr) {
    return;
  }
  // In the order the action loads them: the product packages, the package files, the presets.
  std::vector<PackageImage::DecodeAheadStep> steps;
  for (int number : plan.packages) {
    steps.push_back({store->builtin[number], nullptr, nullptr});
  }
  if (withPackageFiles) {
    for (const PlannedPackageFile& file : plan.files) {
      steps.push_back({nullptr, &store->File(file.id), file.stream.get()});
    }
    plan.lookAhead = &image;
  }
  for (int number : plan.presetPackages) {
    steps.push_back({store->builtin[number], nullptr, nullptr});
  }
  image.DecodeAheadOf(steps, keep);
}

}  // namespace

// Package 0 stays decoded from start-up on: the build stamp reads it, then Install or Verify.
void DecodeAheadOfPlan(PackageImage& image, ActionPlan& plan, bool withPackageFiles) {
  DecodeAheadOf(image, plan, withPackageFiles,
                plan.packages.empty() || plan.packages.front() != 0 ? 0 : 1);
}

void DecodeAheadOfProduct(PackageImage& image) {
  ActionPlan plan;
  for (int number = kFirstProductPackage; number <= kLastProductPackage; ++number) {
    plan.packages.push_back(number);
  }
  DecodeAheadOfPlan(image, plan);
}

std::string BuiltinPackageName(int number) {
  return "package " + std::to_string(number);
}

void ActionPlan::Clear() {
  for (PlannedPackageFile& file : files) {
    if (lookAhead != nullptr && file.stream) {
      lookAhead->ForgetStream(file.stream.get());  // its payloads may be being decoded ahead
    }
  }
  lookAhead = nullptr;
  action = PlannedAction::Install;
  productRoot.clear();
  directoryMode = CreateMissing;
  shellFolders.clear();
  packages.clear();
  presetPackages.clear();
  files.clear();
  progressTotal = 0;
}

bool BuildPlan(InstallerState& state, const PackageSource& source, const PlanInputs& inputs,
               ActionPlan& plan) {
  // A new plan holds only the package files it finds itself.
  plan.Clear();
  plan.action = inputs.action;
  plan.productRoot = inputs.productRoot;
  plan.directoryMode = inputs.action == PlannedAction::Verify ? VerifyOnly : CreateMissing;
  if (!CheckPackageSource(source, state.failures, inputs.language)) {
    return false;
  }
  if (inputs.action == PlannedAction::DemoDatabase) {
    AddFileIfPresent(state.packageFiles, PackageFileId::DemoDatabase, kDemoDatabaseFile, plan);
    plan.progressTotal = DemoDatabaseProgressTotal(state.image.Store());
    return true;
  }
  PlanProduct(state, inputs, plan);
  return true;
}

std::string DescribePlan(const ActionPlan& plan) {
  std::string text = std::string("action ") + ActionName(plan.action) + "\n";
  text += "directories " + plan.productRoot +
          (plan.directoryMode == VerifyOnly ? " verify\n" : " create\n");
  for (const PlannedFolder& folder : plan.shellFolders) {
    text += "slot " + std::to_string(folder.slot) + " " + folder.directory + "\n";
  }
  for (int number : plan.packages) {
    text += BuiltinPackageName(number) + "\n";
  }
  for (const PlannedPackageFile& file : plan.files) {
    text += std::string("package-file ") + file.baseName + " " + file.path + "\n";
  }
  for (int number : plan.presetPackages) {
    text += "presets " + BuiltinPackageName(number) + "\n";
  }
  text += "progress-total " + std::to_string(plan.progressTotal) + "\n";
  return text;
}

bool CheckPlanPayloads(InstallerState& state, ActionPlan& plan, PlanFault& fault) {
  // The built-in digests are pure and all computed at once, on the decode workers; their faults
  // are still taken in plan order, the package files' between the product's and the presets'.
  const ProductStore* store = state.image.Store();
  std::vector<int> numbers(plan.packages);
  numbers.insert(numbers.end(), plan.presetPackages.begin(), plan.presetPackages.end());
  std::vector<const PackageDescriptor*> descriptors;
  for (int number : numbers) {
    descriptors.push_back(store != nullptr ? store->builtin[number] : nullptr);
  }
  // A round of one payload per worker at a time, the window kept alive after each round.
  std::vector<PayloadCheck> checks(numbers.size());
  const unsigned workers = DecodeWorkerCount();
  for (size_t first = 0; first < descriptors.size(); first += workers) {
    const size_t round = std::min<size_t>(workers, descriptors.size() - first);
    CheckBuiltinPayloads(store, descriptors.data() + first, round, checks.data() + first, workers);
    state.hooks.OnLongWork();
  }
  size_t next = 0;
  for (; next < plan.packages.size(); ++next) {
    if (!CheckBuiltin(state.failures, numbers[next], checks[next], fault)) {
      return false;
    }
  }
  for (PlannedPackageFile& file : plan.files) {
    if (!CheckFile(state, file, fault)) {
      return false;
    }
  }
  for (; next < numbers.size(); ++next) {
    if (!CheckBuiltin(state.failures, numbers[next], checks[next], fault)) {
      return false;
    }
  }
  return true;
}

}  // namespace tess

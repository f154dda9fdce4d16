// What the plan's payloads go through before its steps: the digest pass, and the decoding ahead
// of the steps that load them.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/ActionPlan.h"
#include "core/ProductFacts.h"
#include "package/DecodeAhead.h"
#include "package/PayloadCheck.h"

namespace tess {

namespace {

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

bool CheckFile(InstallerState& state, step::PackageFileStep& planned, PlanFault& fault) {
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

bool CheckPlanPayloads(InstallerState& state, ActionPlan& plan, PlanFault& fault) {
  // The built-in digests are pure and all computed at once, on the decode workers; their faults
  // are still taken in plan order, the package files' between the product's and the presets'.
  const ProductStore* store = state.image.Store();
  std::vector<int> numbers;
  std::vector<const PackageDescriptor*> descriptors;
  for (const PlanStep& planned : plan.steps) {
    if (const auto* package = std::get_if<step::BuiltinPackage>(&planned)) {
      numbers.push_back(package->number);
      descriptors.push_back(store != nullptr ? store->builtin[package->number] : nullptr);
    }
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
  for (PlanStep& planned : plan.steps) {
    if (std::holds_alternative<step::BuiltinPackage>(planned)) {
      if (!CheckBuiltin(state.failures, numbers[next], checks[next], fault)) {
        return false;
      }
      ++next;
    } else if (auto* file = std::get_if<step::PackageFileStep>(&planned)) {
      if (!CheckFile(state, *file, fault)) {
        return false;
      }
    }
  }
  return true;
}

void DecodeAheadOfPlan(PackageImage& image, ActionPlan& plan, bool withPackageFiles,
                       bool keepPackage0) {
  const ProductStore* store = image.Store();
  if (store == nullptr) {
    return;
  }
  // In the order the action loads them: the product packages, the package files, the presets.
  std::vector<PackageImage::DecodeAheadStep> steps;
  for (PlanStep& planned : plan.steps) {
    if (const auto* package = std::get_if<step::BuiltinPackage>(&planned)) {
      steps.push_back({store->builtin[package->number], nullptr, nullptr});
    } else if (auto* file = std::get_if<step::PackageFileStep>(&planned);
               file != nullptr && withPackageFiles) {
      steps.push_back({nullptr, &store->File(file->id), file->stream.get()});
    }
  }
  if (withPackageFiles) {
    plan.lookAhead = &image;
  }
  const auto first = std::find_if(plan.steps.begin(), plan.steps.end(), [](const PlanStep& s) {
    return std::holds_alternative<step::BuiltinPackage>(s);
  });
  const bool startsWithPackage0 =
      first != plan.steps.end() && std::get<step::BuiltinPackage>(*first).number == 0;
  image.DecodeAheadOf(steps, keepPackage0 && startsWithPackage0 ? 1 : 0);
}

void DecodeAheadOfProduct(PackageImage& image) {
  ActionPlan plan;
  for (int number = product::kFirstProductPackage; number <= product::kLastProductPackage;
       ++number) {
    plan.steps.push_back(step::BuiltinPackage{number, PackagePass::Compare});
  }
  // Package 0 stays decoded from start-up to the action chosen: the build stamp reads it, then
  // Install or Verify, whose plan lets it go once it is taken.
  DecodeAheadOfPlan(image, plan, true, true);
}

}  // namespace tess

// What Install, Verify and Install Demo Data Base will do, settled before they touch the disk: a
// list of typed steps (the directories, the shell folders, the built-in packages, the package
// files found, the progress, the finishing steps) and the progress total. Building a plan only
// looks (which package files are there) and keeps each package file it finds open, in its step,
// for the rest of the action; the digest pass reads every payload the plan names through those
// streams; the apply (PlanApply.h) runs the steps and installs from the same streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/InstallerState.h"
#include "platform/File.h"

namespace tess {

struct PackageSource;

enum class PlannedAction : uint8_t { Install, Verify, DemoDatabase };

// What a package step does with the files of its package.
enum class PackagePass : uint8_t {
  Copy,         // write every file; a failure ends the action
  CopyMissing,  // write the files that are not there yet (the presets of Install)
  Compare,      // compare every file with its date; a failure is shown and the next goes on
};

struct PlannedFolder {
  uint8_t slot;
  std::string directory;
};

namespace step {

// Slots 1 to 32 under the root, created when missing or verified.
struct PrepareFolders {
  std::string root;
  DestinationMode mode;
};
// Install: the old desktop items of the product go, then the shell folders are registered.
struct RegisterShellFolders {
  std::vector<PlannedFolder> folders;
};
// Verify: a shell folder that is gone is reported and its files passed over.
struct VerifyShellFolders {
  std::vector<PlannedFolder> folders;
};
// Install on a disk without a scanner preset: the operator chooses one.
struct ChooseScannerPreset {
  std::string root;
  std::string desktopFolder;
};
// The bar at 0 and the counters at the plan's total, after `status` when there is one.
struct StartProgress {
  const char* status = nullptr;
};
struct BuiltinPackage {
  int number;
  PackagePass pass;
};
struct PackageFileStep {
  PackageFileId id;
  const char* baseName;
  std::string path;  // where it was found
  // Open from the plan's building on; the digest pass reads it, the apply takes it.
  std::unique_ptr<platform::File> stream;
  PackagePass pass;
};
// The action cannot be done: `text` is recorded and shown.
struct Refuse {
  const char* text;
};
struct MakeShortcuts {
  std::string root;
  std::string desktopFolder;
  std::string quickLaunchFolder;
};
struct RegisterComponent {
  std::string root;
};

}  // namespace step

using PlanStep =
    std::variant<step::PrepareFolders, step::RegisterShellFolders, step::VerifyShellFolders,
                 step::ChooseScannerPreset, step::StartProgress, step::BuiltinPackage,
                 step::PackageFileStep, step::Refuse, step::MakeShortcuts, step::RegisterComponent>;

class ActionPlan {
 public:
  ActionPlan() = default;
  ~ActionPlan() { Clear(); }
  ActionPlan(const ActionPlan&) = delete;
  ActionPlan& operator=(const ActionPlan&) = delete;

  // Empty again; a look-ahead that reads the plan's streams forgets them before they close.
  void Clear();

  PlannedAction action = PlannedAction::Install;
  uint32_t progressTotal = 0;
  bool digestFirst = false;  // every payload's digest is checked before the first step
  bool decodeAhead = false;  // the packages are decoded ahead of the steps that load them
  std::vector<PlanStep> steps;
  // The image whose look-ahead was given the plan's streams (DecodeAheadOfPlan); not owned.
  PackageImage* lookAhead = nullptr;

  // The package-file steps, in plan order.
  std::vector<step::PackageFileStep*> PackageFiles();
  // The numbers of the built-in package steps that `pass`, in plan order.
  std::vector<int> BuiltinPackages(PackagePass pass) const;
};

struct PlanInputs {
  PlannedAction action;
  std::string productRoot;
  std::string desktopFolder;
  std::string quickLaunchFolder;
  int language = 0;  // 0 English, 1 Spanish
};

// False, with the failure recorded, when the package source is refused. Closes the package files
// an earlier plan kept open.
bool BuildPlan(InstallerState& state, const PackageSource& source, const PlanInputs& inputs,
               ActionPlan& plan);

// The plan as text, one line per step, for tests and support.
std::string DescribePlan(const ActionPlan& plan);

// Where a checked payload failed: "package 7" or "qvdoc_tess_eng.dat", and its offset; no
// source when the failure text names the file itself.
struct PlanFault {
  std::string source;
  uint32_t offset = 0;
};

// Reads every payload the plan will decode (built-in packages and presets, every payload of each
// package file) and compares its digest. False, with the failure text the load would record and
// `fault` naming it, at the first payload in plan order that does not pass.
bool CheckPlanPayloads(InstallerState& state, ActionPlan& plan, PlanFault& fault);

// Starts decoding the plan's built-in packages, presets included, in the order it loads them,
// and between them (`withPackageFiles`) the payloads of the package files whose streams the plan
// keeps. Without them while the digest pass still reads those streams on this thread: a worker
// must never read a stream the pass may close. `keepPackage0`: package 0, when the plan starts
// with it, stays decoded after its load, for the next (the build stamp's, then the action's).
void DecodeAheadOfPlan(PackageImage& image, ActionPlan& plan, bool withPackageFiles = true,
                       bool keepPackage0 = false);

// Packages 0-12, decoded from start-up on while the operator chooses the language: the build
// stamp needs package 0, and Install and Verify begin with the others.
void DecodeAheadOfProduct(PackageImage& image);

// "package N", as the transcript's detail names a built-in package.
std::string BuiltinPackageName(int number);

}  // namespace tess

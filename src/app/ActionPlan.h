// What Install, Verify and Install Demo Data Base will do, settled before they touch the disk:
// the directories, the built-in packages, the package files found with their paths and the
// progress total. Building a plan only looks (which package files are there), and keeps each
// package file it finds open, in the plan, for the rest of the action; checking it reads every
// payload it names through those streams and compares digests; applying it is the sequences'
// work, which reads through the same streams again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/InstallerState.h"
#include "platform/File.h"

namespace tess {

struct PackageSource;

enum class PlannedAction : uint8_t { Install, Verify, DemoDatabase };

struct PlannedPackageFile {
  PackageFileId id;
  const char* baseName;
  std::string path;  // where it was found
  // Open from the plan's building on; the digest pass reads it, the apply takes it.
  std::unique_ptr<platform::File> stream;
};

struct PlannedFolder {
  uint8_t slot;
  std::string directory;
};

struct ActionPlan {
  ActionPlan() = default;
  ~ActionPlan() { Clear(); }
  ActionPlan(const ActionPlan&) = delete;
  ActionPlan& operator=(const ActionPlan&) = delete;
  // Empty again: the look-ahead that reads its streams forgets them before they close.
  void Clear();

  PlannedAction action = PlannedAction::Install;
  std::string productRoot;
  DestinationMode directoryMode = CreateMissing;
  std::vector<PlannedFolder> shellFolders;  // slots 50 and 51 when the shell has the folders
  std::vector<int> packages;                // built-in packages copied or compared, in order
  std::vector<int> presetPackages;          // built-in packages the preset reset then loads
  std::vector<PlannedPackageFile> files;    // package files present, in processing order
  uint32_t progressTotal = 0;
  // The image whose look-ahead was given the plan's streams (DecodeAheadOfPlan); not owned.
  PackageImage* lookAhead = nullptr;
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
// must never read a stream the pass may close.
void DecodeAheadOfPlan(PackageImage& image, ActionPlan& plan, bool withPackageFiles = true);

// Packages 0-12, decoded from start-up on while the operator chooses the language: the build
// stamp needs package 0, and Install and Verify begin with the others.
void DecodeAheadOfProduct(PackageImage& image);

// "package N", as the transcript's detail names a built-in package.
std::string BuiltinPackageName(int number);

}  // namespace tess

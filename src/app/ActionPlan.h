// What Install, Verify and Install Demo Data Base will do, settled before they touch the disk:
// the directories, the built-in packages, the package files found with their paths and the
// progress total. Building a plan only looks (which package files are there); checking it reads
// every payload it names and compares digests; applying it is the sequences' work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/InstallerCore.h"

namespace tess {

struct PackageSource;

enum class PlannedAction : uint8_t { Install, Verify, DemoDatabase };

struct PlannedPackageFile {
  PackageFileId id;
  const char* baseName;
  std::string path;  // where it was found
};

struct PlannedFolder {
  uint8_t slot;
  std::string directory;
};

struct ActionPlan {
  PlannedAction action = PlannedAction::Install;
  std::string productRoot;
  DestinationMode directoryMode = CreateMissing;
  std::vector<PlannedFolder> shellFolders;  // slots 50 and 51 when the shell has the folders
  std::vector<int> packages;                // built-in packages copied or compared, in order
  std::vector<int> presetPackages;          // built-in packages the preset reset then loads
  std::vector<PlannedPackageFile> files;    // package files present, in processing order
  uint32_t progressTotal = 0;
};

struct PlanInputs {
  PlannedAction action;
  std::string productRoot;
  std::string desktopFolder;
  std::string quickLaunchFolder;
  int language = 0;  // 0 English, 1 Spanish
};

// False, with the failure recorded, when the package source is refused.
bool BuildPlan(InstallerCore& core, const PackageSource& source, const PlanInputs& inputs,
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
bool CheckPlanPayloads(InstallerCore& core, const ActionPlan& plan, PlanFault& fault);

// The digest pass keeps the package files it checked open for the apply; an action holds one of
// these so that whatever it did not use is closed when it ends.
class KeptPackageFilesScope {
 public:
  explicit KeptPackageFilesScope(InstallerCore& core) : core_(core) {}
  ~KeptPackageFilesScope() { core_.DropKeptPackageFiles(); }
  KeptPackageFilesScope(const KeptPackageFilesScope&) = delete;
  KeptPackageFilesScope& operator=(const KeptPackageFilesScope&) = delete;

 private:
  InstallerCore& core_;
};

// For an action without a digest pass (Verify): opens the plan's package files and keeps their
// streams for the apply, so that their payloads can be decoded ahead with the built-in packages.
// Only with more than one worker; a file that does not open is left to the apply, which says so.
void KeepPlanPackageFiles(InstallerCore& core, const ActionPlan& plan);

// Starts decoding the plan's built-in packages, presets included, in the order it loads them,
// and between them the payloads of the package files whose streams the digest pass keeps.
void DecodeAheadOfPlan(InstallerCore& core, const ActionPlan& plan);

// Packages 0-12, decoded from start-up on while the operator chooses the language: the build
// stamp needs package 0, and Install and Verify begin with the others.
void DecodeAheadOfProduct(InstallerCore& core);

// "package N", as the transcript's detail names a built-in package.
std::string BuiltinPackageName(int number);

}  // namespace tess

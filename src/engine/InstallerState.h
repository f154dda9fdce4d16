// The working state of the installer, composed of the parts each layer owns: the failure texts,
// the progress counters and the platform kind (core), the package image and the package files
// (package), the destination table and the passes over them (engine). A procedure takes the
// parts it uses; an owner that answers the passes' questions hands its hooks in.
#pragma once

#include <cstdint>

#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "core/PlatformKind.h"
#include "core/ProgressCounters.h"
#include "engine/DestinationTable.h"
#include "engine/FilePasses.h"
#include "package/PackageFiles.h"
#include "package/PackageImage.h"

namespace tess {

class InstallerState {
 public:
  // Without hooks of its owner: every entry traced to standard output, the first write, compare
  // or read error ends the pass.
  InstallerState();
  // `hooks` must outlive the state.
  explicit InstallerState(PassHooks& hooks);
  InstallerState(const InstallerState&) = delete;
  InstallerState& operator=(const InstallerState&) = delete;

 private:
  explicit InstallerState(PassHooks* hooks);  // null: the tracing hooks
  TracingPassHooks tracing_;                  // first: built before the parts that hold it

 public:
  PassHooks& hooks;
  FailureLog failures;
  ProgressCounters progress;
  const PlatformKind platformKind;
  PackageImage image;
  PackageFiles packageFiles;
  DestinationTable destinations;
  FilePasses passes;
};

}  // namespace tess

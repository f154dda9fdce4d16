// The package layer's own state, without the engine above it: a package image and the package
// files, with the failure texts they record and the tracing hooks (header only).
#pragma once

#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/PackageFiles.h"
#include "package/PackageImage.h"

namespace tess::testing {

struct ImageState {
  FailureLog failures;
  TracingPassHooks hooks;
  PackageImage image{failures, hooks};
  PackageFiles packageFiles{failures};
};

}  // namespace tess::testing

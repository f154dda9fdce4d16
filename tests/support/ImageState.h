// The package layer's own state, without the engine above it: a package image with the failure
// texts its loads record and the tracing hooks, as pack_tess holds one (header only).
#pragma once

#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/PackageImage.h"

namespace tess::testing {

struct ImageState {
  FailureLog failures;
  TracingPassHooks hooks;
  PackageImage image{failures, hooks};
};

}  // namespace tess::testing

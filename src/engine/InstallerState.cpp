#include "engine/InstallerState.h"

#include "platform/FileSystem.h"

namespace tess {

InstallerState::InstallerState() : InstallerState(nullptr) {}

InstallerState::InstallerState(PassHooks& hooks) : InstallerState(&hooks) {}

InstallerState::InstallerState(PassHooks* hooks)
    : hooks(hooks != nullptr ? *hooks : tracing_),
      platformKind(ProbePlatformKind()),
      image(failures, this->hooks),
      packageFiles(failures),
      destinations(failures),
      passes(failures, progress, this->hooks, image, packageFiles, destinations,
             static_cast<uint32_t>(platform::CurrentTime())) {}

}  // namespace tess

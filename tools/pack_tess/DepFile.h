// A make-style dependency file naming everything a build read (manifest, key file, sources and
// the folders of dir entries), so that a build system repacks exactly when one of them changes.
#pragma once

#include <filesystem>
#include <string>

#include "Manifest.h"

namespace tess::pack {

std::string DepFileText(const std::filesystem::path& target,
                        const std::filesystem::path& manifestPath, const Manifest& manifest);

}  // namespace tess::pack

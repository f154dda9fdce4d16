// The build stamp of a packed product, for the Windows version resource: the date of "qvb.exe" in
// package 0, the entry the installer's menu takes its "(Build yyyy.mm.dd)" from.
#pragma once

#include <cstdint>
#include <string>

#include "Manifest.h"

namespace tess::pack {

inline constexpr const char* kBuildStampHeader = "build_stamp.h";

// " (Build yyyy.mm.dd)" of `fileTime` as a UTC date.
std::string FormatStamp(uint32_t fileTime);

// The stamp of the first entry of package 0 named "qvb.exe" (A-Z in any case), as the installer
// finds it; empty when the package has none, as the menu then shows none.
std::string ProductStamp(const EntryList& package0);

// The header the resource script includes: TESS_BUILD_STAMP as a C string.
std::string StampHeaderText(const std::string& stamp);

}  // namespace tess::pack

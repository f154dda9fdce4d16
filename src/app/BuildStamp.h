// The build stamp shown in the main menu's title: the date of the product's main program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tess {

class PackageImage;

// " (Build YYYY.MM.DD)" of `fileTime` (seconds since 1970-01-01 UTC) in local time. False, with
// an empty text, when the time has no calendar date.
bool FormatBuildStamp(uint32_t fileTime, char* out, size_t size);

// Loads built-in package 0 and formats the stamp from its "qvb.exe" entry. The text stays empty
// when the package cannot be loaded (its failure stays recorded) or holds no such entry.
void ReadBuildStampFromPackage(PackageImage& image, char* out, size_t size);

}  // namespace tess

// Uninstall: removes the product's programs, shortcuts and component registration, and keeps the
// clinic's data (studies, databases, media, DICOM folders) and the product root itself.
#pragma once

#include <string>

#include "core/FailureLog.h"
#include "package/PackageImage.h"
#include "ui/MainWindow.h"

namespace tess {

// Asks twice; any answer but Continue leaves the disk untouched. Every removal is attempted
// whatever the others did; nothing is reported, except a root that is a link or junction, which
// is refused with a recorded and shown failure before anything is touched, and a file in the
// component's place that is not the product's own, which is recorded and shown, not loaded, and
// deleted with the root's other files.
void UninstallProduct(FailureLog& failures, PackageImage& image, MainWindow& screen,
                      const std::string& root, const std::string& desktopFolder,
                      const std::string& quickLaunchFolder);

}  // namespace tess

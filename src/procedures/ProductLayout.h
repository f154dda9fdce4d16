// The product's fixed directory layout under its root, bound to destination slots 1 to 32.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/FailureLog.h"
#include "engine/DestinationTable.h"

namespace tess {

// The product root; no option or setting moves it.
constexpr const char* kProductRoot = "c:\\vad";

// Slots the sequences register themselves, outside the layout.
constexpr uint8_t kDesktopSlot = 50;
constexpr uint8_t kQuickLaunchSlot = 51;

// Slot numbers of the layout that other procedures name.
constexpr uint8_t kRootSlot = 1;
constexpr uint8_t kStudySlot = 3;   // "\d_sty"
constexpr uint8_t kMediaSlot = 12;  // "\media"

struct ProductDirectory {
  uint8_t slot;
  const char* suffix;  // "" for the root itself; otherwise starts with a backslash
};

// The 32 rows in registration order: every parent comes before its children, so one pass that
// creates missing directories one level at a time prepares an empty disk.
std::span<const ProductDirectory> ProductLayout();

// Root followed by the slot's suffix ("c:\vad" + "\dicom\US").
std::string ProductDirectoryPath(const std::string& root, const ProductDirectory& directory);

// Registers slots 1 to 32 under `root` in `mode` (CreateMissing or VerifyOnly). Every slot is
// attempted; the first failure stays the failure text. True when no failure was recorded, so
// callers clear the failure texts first. A directory that is a link or junction, or lies under
// one (the root included), is not registered and fails as a directory that cannot be created
// (CreateMissing) or found (VerifyOnly).
bool PrepareProductDirectories(FailureLog& failures, DestinationTable& destinations,
                               const std::string& root, DestinationMode mode);

// The root is itself a link or junction: nothing may be written or deleted through it.
bool IsLinkedProductRoot(const std::string& root);

}  // namespace tess

// Which Windows family the program runs on, probed once: it decides the administrator check.
#pragma once

#include <cstdint>

namespace tess {

enum class PlatformKind : uint8_t {
  DosExtender = 0,
  Windows95 = 1,
  Windows98 = 2,  // 98 or Me
  WindowsNT = 3,
};

PlatformKind ProbePlatformKind();

}  // namespace tess

// Answers whether the program runs with the rights an installation needs.
#pragma once

#include "core/PlatformKind.h"

namespace tess {

class InstService {
 public:
  explicit InstService(PlatformKind kind) : kind_(kind) {}

  // Windows 95 and the DOS extender never, Windows 98/Me always; the NT family when the
  // Service Control Manager grants all access to its database.
  bool IsAdministrator() const;

 private:
  PlatformKind kind_;
};

// The rule above for a given platform kind; `askServiceManager` is consulted for NT only.
bool IsAdministratorOn(PlatformKind kind, bool (*askServiceManager)());

}  // namespace tess

// The box in which every action shows the first failure it recorded.
#pragma once

#include "core/InstallerCore.h"
#include "ui/MainWindow.h"

namespace tess {

inline void ShowFailure(MainWindow& screen, const InstallerCore& core) {
  screen.ShowMessage(core.FailureText(), "Setup Error");
}

}  // namespace tess

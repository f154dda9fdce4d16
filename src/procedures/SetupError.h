// The box in which every action shows the first failure it recorded.
#pragma once

#include "core/FailureLog.h"
#include "ui/MainWindow.h"

namespace tess {

inline void ShowFailure(MainWindow& screen, const FailureLog& failures) {
  screen.ShowMessage(failures.FailureText(), "Setup Error");
}

}  // namespace tess

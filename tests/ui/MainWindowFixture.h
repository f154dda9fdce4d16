// A MainWindow on a fake backend, opened with the program's own window rectangle, its
// transcript kept in memory; and the codes of the keys the tests press.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "KeyCodes.h"
#include "display/Transcript.h"
#include "ui/MainWindow.h"

namespace tess::testing {

class MainWindowTest : public ::testing::Test {
 protected:
  void OpenWindow(int colourBits = 16, bool mouse = true) {
    auto backend = std::make_unique<FakeBackend>(colourBits, mouse);
    fake = backend.get();
    window.UseBackend(std::move(backend));
    ASSERT_TRUE(window.OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16, 704, 560));
  }

  display::MemoryTranscript transcript;
  MainWindow window{"c:\\tess\\setup_tess.exe", transcript};
  FakeBackend* fake = nullptr;
};

}  // namespace tess::testing

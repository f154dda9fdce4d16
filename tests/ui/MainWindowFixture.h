// A MainWindow on a fake backend, opened with the program's own window rectangle, its
// transcript captured.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "TranscriptCapture.h"
#include "ui/MainWindow.h"

namespace tess::testing {

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kDel = 0x5300;

class MainWindowTest : public ::testing::Test {
 protected:
  void OpenWindow(int colourBits = 16, bool mouse = true) {
    auto backend = std::make_unique<FakeBackend>(colourBits, mouse);
    fake = backend.get();
    window.UseBackend(std::move(backend));
    ASSERT_TRUE(window.OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16, 704, 560));
  }
  void SetUp() override { ASSERT_TRUE(transcript.Opened()); }

  TranscriptCapture transcript;
  MainWindow window{"c:\\tess\\setup_tess.exe"};
  FakeBackend* fake = nullptr;
};

}  // namespace tess::testing

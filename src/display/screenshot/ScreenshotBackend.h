// Wraps a backend so that the screen is saved as a PNG (TESS_SCREENSHOT) whenever the program
// waits for the operator: a key script that stops at a screen leaves that screen in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/Backend.h"

namespace tess::display {

class ScreenshotBackend : public Backend {
 public:
  ScreenshotBackend(std::unique_ptr<Backend> inner, std::string path);

  bool Open(const ScreenRequest& request) override;
  int ColourBits() const override { return inner_->ColourBits(); }
  bool HasMouse() const override { return inner_->HasMouse(); }
  void Present(const Frame& frame) override;
  Event WaitEvent() override;
  bool PollEvent(Event& out) override { return inner_->PollEvent(out); }
  void Close() override { inner_->Close(); }
  bool FullScreen() const override { return inner_->FullScreen(); }
  void Sound(int frequency, int duration) override { inner_->Sound(frequency, duration); }

 private:
  void Save();

  std::unique_ptr<Backend> inner_;
  std::string path_;
  // A copy of the last frame: the toolkit's image may change before the next wait.
  std::vector<uint16_t> pixels_;
  std::vector<Cell> cells_;
  Frame frame_;
  bool changed_ = false;
  bool reported_ = false;
};

}  // namespace tess::display

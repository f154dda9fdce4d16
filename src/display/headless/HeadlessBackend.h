// The headless backend of an unattended quiet run (/quiet): no window, no terminal, no key
// script. It offers what the program's start-up checks ask for (16-bit colour and a mouse), so
// that nothing is refused or prompted for, shows nothing, and is never waited on: the run's
// answer source answers every question. A wait that comes all the same cannot be answered by
// anyone, so the run ends with a failure instead of hanging a deployment.
#pragma once

#include <memory>

#include "display/Backend.h"

namespace tess::display {

class HeadlessBackend : public Backend {
 public:
  bool Open(const ScreenRequest& request) override;
  int ColourBits() const override { return 16; }
  bool HasMouse() const override { return true; }
  void Present(const Frame& frame) override;
  Event WaitEvent() override;
  bool PollEvent(Event& out) override;
  void Close() override;
};

std::unique_ptr<Backend> CreateHeadlessBackend();

}  // namespace tess::display

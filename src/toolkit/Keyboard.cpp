#include "toolkit/Keyboard.h"

#include "toolkit/Display.h"
#include "toolkit/Keys.h"

namespace tess::toolkit {

namespace {
// A bound on one poll, so that a flood of input cannot hold up the work.
constexpr int kMaxEventsPerPoll = 4096;
}  // namespace

bool kb_CheckESC(Display& display) {
  bool escape = false;
  display::Event event;
  for (int count = 0; count < kMaxEventsPerPoll && display.PollEvent(event); ++count) {
    if (event.type == display::EventType::Key && DecodeKey(event.key).action == KeyAction::Escape) {
      escape = true;
    }
  }
  return escape;
}

}  // namespace tess::toolkit

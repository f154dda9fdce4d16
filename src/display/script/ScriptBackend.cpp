#include "display/script/ScriptBackend.h"

#include "display/Transcript.h"
#include "platform/RunEnd.h"

namespace tess::display {

ScriptBackend::ScriptBackend(std::vector<uint16_t> keys, int colourBits, TranscriptSink& transcript)
    : keys_(std::move(keys)), colourBits_(colourBits), transcript_(&transcript) {}

bool ScriptBackend::Open(const ScreenRequest&) {
  return true;
}

void ScriptBackend::Present(const Frame&) {}

Event ScriptBackend::WaitEvent() {
  if (next_ >= keys_.size()) {
    // A script too short must not hang a test: say so and end with a code of our own.
    transcript_->EndOfKeys();
    platform::EndRun(platform::kExitEndOfKeys);
  }
  Event event;
  event.type = EventType::Key;
  event.key = keys_[next_++];
  return event;
}

bool ScriptBackend::PollEvent(Event&) {
  return false;
}

void ScriptBackend::Close() {}

}  // namespace tess::display

// The script backend: no screen, keys from the key script, nothing ever waits for a person.
// Modal waits take the next scripted key; when none is left the run ends with exit code 3
// after "end of keys" in the transcript. The keyboard poll of long work never sees a scripted
// key.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/Backend.h"
#include "display/Settings.h"

namespace tess::display {

class TranscriptSink;

class ScriptBackend : public Backend {
 public:
  // `colourBits` 16, or 8 under DDRAW_PIXBITS=8. It always offers a mouse, as the other
  // backends do: DDRAW_PIXBITS changes the colour depth and nothing else, so a colour refusal
  // reads the same on every backend. "end of keys" goes to `transcript`, which must outlive
  // the backend.
  ScriptBackend(std::vector<uint16_t> keys, int colourBits, TranscriptSink& transcript);

  bool Open(const ScreenRequest& request) override;
  int ColourBits() const override { return colourBits_; }
  bool HasMouse() const override { return true; }
  void Present(const Frame& frame) override;
  Event WaitEvent() override;
  bool PollEvent(Event& out) override;
  void Close() override;

  size_t KeysLeft() const { return keys_.size() - next_; }

 private:
  std::vector<uint16_t> keys_;
  size_t next_ = 0;
  int colourBits_ = 16;
  TranscriptSink* transcript_;
};

// The script backend with the keys of TESS_KEYS; null (after the error on standard error) when
// the script does not parse.
std::unique_ptr<Backend> CreateScriptBackend(const DisplaySettings& settings,
                                             TranscriptSink& transcript);

}  // namespace tess::display

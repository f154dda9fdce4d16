// How a run of the program ends: its exit codes, and the one way out for code that cannot return
// to the main routine (a backend whose keys ran out or whose window is gone).
#pragma once

#include <functional>

namespace tess::platform {

// The exit codes of setup_tess; scripts and support staff rely on them.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;      // the display failed, or the last action left a failure
constexpr int kExitBadSettings = 2;  // the display settings or the key script are wrong
constexpr int kExitEndOfKeys = 3;    // a modal wait found no scripted key left

// Ends the process with `code`. The handler installed by a live `RunEndHandler` runs first, once
// (a run end requested again from inside it goes straight out), then every stream is flushed.
// Code that calls this must not touch its own object afterwards: the handler may have destroyed
// it.
[[noreturn]] void EndRun(int code);

// Installs, for as long as it lives, what EndRun does before the process ends. The main routine
// uses it to close the installer state (every window and the display) and the transcript, which
// std::exit alone would skip. There is one at a time; a second replaces the first until it goes.
class RunEndHandler {
 public:
  explicit RunEndHandler(std::function<void()> handler);
  ~RunEndHandler();
  RunEndHandler(const RunEndHandler&) = delete;
  RunEndHandler& operator=(const RunEndHandler&) = delete;

 private:
  std::function<void()> previous_;
};

}  // namespace tess::platform

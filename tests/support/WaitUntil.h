// Polls a condition until it holds or the time is up, for the tests that watch another process
// (a terminal, a window, a file it writes) that shows its work on its own time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tess::testing {

// True as soon as `condition` holds; false if it still does not once `seconds` have passed (it
// is asked one last time then). `step` is the pause between two looks.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds,
                      std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(step);
  }
  return condition();
}

}  // namespace tess::testing

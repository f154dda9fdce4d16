#include "platform/RunEnd.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tess::platform {

namespace {

// The run's one handler. Only the main thread installs it or ends the run through it.
std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void EndRun(int code) {
  // Taken out before it runs, so that an end requested while it runs does not run it again.
  std::function<void()> handler = std::exchange(Handler(), nullptr);
  if (handler) {
    handler();
  }
  std::fflush(nullptr);
  std::exit(code);
}

RunEndHandler::RunEndHandler(std::function<void()> handler)
    : previous_(std::exchange(Handler(), std::move(handler))) {}

RunEndHandler::~RunEndHandler() {
  Handler() = std::move(previous_);
}

}  // namespace tess::platform

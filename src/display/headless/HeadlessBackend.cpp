/*
 * Opening succeeds without acquiring anything, frames are dropped and polling reports no event, so
 * only a blocking wait has an effect: it ends the run.
 */
#include "display/headless/HeadlessBackend.h"

#include <cstdio>

#include "platform/RunEnd.h"

namespace tess::display {

bool HeadlessBackend::Open(const ScreenRequest&) {
  return true;
}

void HeadlessBackend::Present(const Frame&) {}

Event HeadlessBackend::WaitEvent() {
  std::fputs("setup_tess: a question came that the command line does not answer\n", stderr);
  // WaitEvent has no event to return, so it relies on EndRun not coming back.
  platform::EndRun(platform::kExitFailure);
}

bool HeadlessBackend::PollEvent(Event&) {
  return false;
}

void HeadlessBackend::Close() {}

std::unique_ptr<Backend> CreateHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace tess::display

/*
 * Passes calls to the wrapped backend and keeps a copy of each presented frame, which WaitEvent
 * saves before it blocks. Polling saves nothing.
 */
#include "display/screenshot/ScreenshotBackend.h"

#include <cstdio>

#include "display/screenshot/Screenshot.h"

namespace tess::display {

ScreenshotBackend::ScreenshotBackend(std::unique_ptr<Backend> inner, std::string path)
    : inner_(std::move(inner)), path_(std::move(path)) {}

bool ScreenshotBackend::Open(const ScreenRequest& request) {
  return inner_->Open(request);
}

void ScreenshotBackend::Present(const Frame& frame) {
  inner_->Present(frame);
  const size_t pixelCount = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  const size_t cellCount = static_cast<size_t>(frame.columns) * static_cast<size_t>(frame.rows);
  // A null pointer gives an empty range, so the copy is simply emptied.
  pixels_.assign(frame.pixels, frame.pixels == nullptr ? frame.pixels : frame.pixels + pixelCount);
  cells_.assign(frame.cells, frame.cells == nullptr ? frame.cells : frame.cells + cellCount);
  frame_ = frame;
  // The copied frame still points at the caller's memory; both pointers are turned to the copies.
  frame_.pixels = pixels_.empty() ? nullptr : pixels_.data();
  frame_.cells = cells_.empty() ? nullptr : cells_.data();
  changed_ = true;
}

Event ScreenshotBackend::WaitEvent() {
  if (changed_) {
    Save();
  }
  return inner_->WaitEvent();
}

void ScreenshotBackend::Save() {
  // Cleared before the attempt, so a failed save is not repeated until another frame arrives.
  changed_ = false;
  std::string error;
  if (!SaveFramePng(frame_, path_, error) && !reported_) {
    // Once is enough: a screenshot that cannot be written must not drown the session.
    reported_ = true;
    std::fprintf(stderr, "TESS_SCREENSHOT: %s\n", error.c_str());
  }
}

}  // namespace tess::display

/*
 * Ties the window to the installer state: the passes call back here during long work, and the
 * callbacks become bar updates, keyboard drains and message boxes.
 */
#include "app/SetupTess.h"

#include "app/BuildStamp.h"
#include "app/ProgressTotals.h"
#include "procedures/RendererComponent.h"
#include "product/BuiltinProduct.h"

namespace tess {

// The state is handed this object before buildStamp_ and terason_ are initialised; only screen_ is
// ready by then.
SetupTess::SetupTess(const char* programPath, display::TranscriptSink& transcript)
    : screen_(programPath, transcript), state_(*this) {
  state_.image.UseProductStore(&BuiltinProduct());
  RendererComponent::NoteOnLoads(state_.image);
}

SetupTess::~SetupTess() = default;

bool SetupTess::OnProgress(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t bytesDone,
                           uint32_t totalBytes) {
  screen_.ShowProgress(ProgressPercent(bytesDone, totalBytes));
  // Keys pressed during long work are dropped so they do not pile up for the next menu.
  screen_.PollKeyboard();
  return true;
}

void SetupTess::OnLongWork() {
  screen_.PollKeyboard();
}

bool SetupTess::OnCompareError() {
  // Shows the last recorded message, so the mismatch has to be logged before this is called.
  screen_.ShowMessage(state_.failures.LastMessage(), "Compare Error");
  return true;
}

void SetupTess::ReadBuildStamp() {
  ReadBuildStampFromPackage(state_.image, buildStamp_, sizeof buildStamp_);
}

}  // namespace tess

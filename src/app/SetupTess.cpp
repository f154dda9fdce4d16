#include "app/SetupTess.h"

#include "app/BuildStamp.h"
#include "app/ProgressTotals.h"
#include "product/BuiltinProduct.h"

namespace tess {

SetupTess::SetupTess(const char* programPath, display::TranscriptSink& transcript)
    : MainWindow(programPath, transcript) {
  UseProductStore(&BuiltinProduct());
}

SetupTess::~SetupTess() = default;

bool SetupTess::OnProgress(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t bytesDone,
                           uint32_t totalBytes) {
  ShowProgress(ProgressPercent(bytesDone, totalBytes));
  // Keys pressed during long work are dropped so they do not pile up for the next menu.
  PollKeyboard();
  return true;
}

void SetupTess::OnLongWork() {
  PollKeyboard();
}

bool SetupTess::OnCompareError() {
  ShowMessage(LastMessage(), "Compare Error");
  return true;
}

void SetupTess::ReadBuildStamp() {
  ReadBuildStampFromPackage(*this, buildStamp_, sizeof buildStamp_);
}

}  // namespace tess

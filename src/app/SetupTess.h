// One run of the program: the screen and the installer state, plus the product's build stamp and
// the scanner choice that the shortcut step reads. It answers the passes' questions on the
// screen.
#pragma once

#include <cstdint>

#include "core/PassHooks.h"
#include "engine/InstallerState.h"
#include "ui/MainWindow.h"

namespace tess {

constexpr int kBuildStampSize = 64;  // 63 characters and the NUL

class SetupTess : public PassHooks {
 public:
  // `programPath` is the program's own Windows path; `transcript`, which must outlive the run,
  // takes its lines. The state works on the product this program was built with.
  SetupTess(const char* programPath, display::TranscriptSink& transcript);
  ~SetupTess() override;
  SetupTess(const SetupTess&) = delete;
  SetupTess& operator=(const SetupTess&) = delete;

  MainWindow& Screen() { return screen_; }
  InstallerState& State() { return state_; }

  // Moves the bar to the share of the action's bytes done and drains the keyboard; never stops.
  bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                  uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                  uint32_t totalBytes) override;
  // A write or read error ends the pass.
  bool OnWriteError() override { return false; }
  bool OnReadError() override { return false; }
  // Each mismatch is shown at once, then the comparison goes on.
  bool OnCompareError() override;
  // Drains the keyboard, which keeps the window serviced, as OnProgress does.
  void OnLongWork() override;

  // Empties the stamp, then fills it from the date of "qvb.exe" in package 0. A package that
  // cannot be decoded keeps its failure text recorded.
  void ReadBuildStamp();
  const char* BuildStamp() const { return buildStamp_; }

  // True while the Terason scanner is the one chosen in this run: no desktop shortcuts then.
  bool& TerasonFlag() { return terason_; }
  bool Terason() const { return terason_; }

 private:
  // The screen comes first: it is built before the state and torn down after it.
  MainWindow screen_;
  InstallerState state_;
  char buildStamp_[kBuildStampSize] = {};
  bool terason_ = false;
};

}  // namespace tess

// The installer state of one run: the screen and the working state in one object, plus the
// product's build stamp and the scanner choice that the shortcut step reads.
#pragma once

#include <cstdint>

#include "core/InstallerCore.h"
#include "ui/MainWindow.h"

namespace tess {

constexpr int kBuildStampSize = 64;  // 63 characters and the NUL

// MainWindow comes first: the screen is built before the working state and torn down after it.
class SetupTess : public MainWindow, public InstallerCore {
 public:
  // `programPath` is the program's own Windows path; `transcript`, which must outlive the state,
  // takes the lines of the run. The state works on the product this program was built with.
  SetupTess(const char* programPath, display::TranscriptSink& transcript);
  ~SetupTess() override;

  // Moves the bar to the share of the action's bytes done and drains the keyboard; never stops.
  bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                  uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                  uint32_t totalBytes) override;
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
  char buildStamp_[kBuildStampSize] = {};
  bool terason_ = false;
};

}  // namespace tess

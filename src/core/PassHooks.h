// The questions the package loads and the copy and compare passes ask their owner while they
// work: after every entry (go on?), after a write, compare or read error (go on?), and between
// pieces of long work that write no file. The screen answers them in the program; tests record
// them.
#pragma once

#include <cstdint>

namespace tess {

class PassHooks {
 public:
  virtual ~PassHooks() = default;

  virtual bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                          uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                          uint32_t totalBytes) = 0;
  virtual bool OnWriteError() = 0;
  virtual bool OnCompareError() = 0;
  virtual bool OnReadError() = 0;
  // Between pieces of long work that write no file (the digest pass, after every payload): the
  // screen keeps its window alive here as OnProgress does after every file.
  virtual void OnLongWork() = 0;
};

// The answers of a state without a screen (tools, benchmarks, most tests): every entry traced to
// standard output, the first write, compare or read error ends the pass.
class TracingPassHooks : public PassHooks {
 public:
  bool OnProgress(int32_t entryIndex, uint32_t entryStep, uint32_t packageBytesDone,
                  uint32_t packageLength, uint32_t filesDone, uint32_t bytesDone,
                  uint32_t totalBytes) override;
  bool OnWriteError() override { return false; }
  bool OnCompareError() override { return false; }
  bool OnReadError() override { return false; }
  void OnLongWork() override {}
};

}  // namespace tess

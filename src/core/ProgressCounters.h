// The counters of one job's progress: the bytes and files the copy and compare passes have done
// out of the total the job set.
#pragma once

#include <cstdint>

namespace tess {

class ProgressCounters {
 public:
  // Starts a job: nothing done yet. A total of 0 counts as 1, so that a share never divides by 0.
  void SetProgressTotal(uint32_t bytes);
  // One processed entry of `step` bytes. The counters run on across every package of a job.
  void CountEntry(uint32_t step) {
    bytesDone_ += step;
    ++filesDone_;
  }
  uint32_t BytesDone() const { return bytesDone_; }
  uint32_t ByteTotal() const { return byteTotal_; }
  uint32_t FilesDone() const { return filesDone_; }

 private:
  uint32_t bytesDone_ = 0;
  uint32_t byteTotal_ = 1;
  uint32_t filesDone_ = 0;
};

}  // namespace tess

// Sends the run's transcript to memory for one test and gives its lines back.
#pragma once

#include <string>
#include <vector>

#include "display/Transcript.h"

namespace tess::testing {

class TranscriptCapture {
 public:
  TranscriptCapture() : previous_(display::transcript::CurrentSink()) {
    display::transcript::UseSink(&lines_);
  }
  ~TranscriptCapture() { display::transcript::UseSink(previous_); }
  TranscriptCapture(const TranscriptCapture&) = delete;
  TranscriptCapture& operator=(const TranscriptCapture&) = delete;
  // The run's transcript goes here (no other capture took it since).
  bool Opened() const { return display::transcript::CurrentSink() == &lines_; }
  // The UTF-8 lines written so far.
  std::vector<std::string> Lines() const { return lines_.Lines(); }

 private:
  display::MemoryTranscript lines_;
  display::TranscriptSink* previous_;  // given back when this capture ends
};

}  // namespace tess::testing

// Points the run's transcript at a temporary file for one test and reads its lines back.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/Transcript.h"

namespace tess::testing {

class TranscriptCapture {
 public:
  TranscriptCapture() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') {
        c = '_';  // parameterised tests carry slashes in their names
      }
    }
    path_ = ::testing::TempDir() + "transcript_" + name;
    std::remove(path_.c_str());
    opened_ = display::transcript::Open(path_);
  }
  ~TranscriptCapture() {
    display::transcript::Close();
    std::remove(path_.c_str());
  }
  bool Opened() const { return opened_; }
  // The UTF-8 lines written so far.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string path_;
  bool opened_ = false;
};

}  // namespace tess::testing

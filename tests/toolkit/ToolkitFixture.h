// A toolkit display of the program's size on a fake backend.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "toolkit/Display.h"

namespace tess::testing {

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<FakeBackend>();
    fake = backend.get();
    display = std::make_unique<toolkit::Display>(std::move(backend), 88, 38);
    ASSERT_TRUE(display->Open("test"));
  }

  FakeBackend* fake = nullptr;
  std::unique_ptr<toolkit::Display> display;
};

}  // namespace tess::testing

/*
 * Checks the retry loop around a surface copy. RunWithRecovery gets a copy step, a recovery step
 * and a limit on attempts; here both steps are lambdas that answer from the case and count their
 * calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/ddraw/SurfaceRecovery.h"

namespace tess::display {
namespace {

using R = SurfaceResult;

// The copy answers from a script of results; recovering succeeds or fails as the case says.
struct Case {
  const char* name;
  std::vector<R> results;
  bool recoverySucceeds;
  bool expected;
  int attempts;
  int recoveries;
};

TEST(SurfaceRecovery, RestoresOnLossAndRetriesWhileStillDrawing) {
  // In "lost twice" the loop recovers, retries while busy, recovers again and is done: 4 attempts,
  // 2 recoveries. Only a failed recovery returns false; a frame given up still returns true. The
  // busy row holds 10 results so that its 5 attempts come from the limit, not from the script's
  // end.
  const Case cases[] = {
      {"done at once", {R::Done}, true, true, 1, 0},
      {"lost, restored, copied", {R::Lost, R::Done}, true, true, 2, 1},
      {"still drawing twice", {R::StillDrawing, R::StillDrawing, R::Done}, true, true, 3, 0},
      {"lost twice", {R::Lost, R::StillDrawing, R::Lost, R::Done}, true, true, 4, 2},
      {"image cannot be made again", {R::Lost, R::Done}, false, false, 1, 1},
      {"another failure gives the frame up", {R::Failed, R::Done}, true, true, 1, 0},
      {"a device that stays busy gives up", std::vector<R>(10, R::StillDrawing), true, true, 5, 0},
  };
  for (const Case& c : cases) {
    size_t next = 0;
    int recoveries = 0;
    const bool result =
        RunWithRecovery([&] { return next < c.results.size() ? c.results[next++] : R::Done; },
                        [&] {
                          ++recoveries;
                          return c.recoverySucceeds;
                        },
                        5);
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(static_cast<int>(next), c.attempts) << c.name;
    EXPECT_EQ(recoveries, c.recoveries) << c.name;
  }
}

}  // namespace
}  // namespace tess::display

/*
 * Checks the retry loop around a surface copy and the repair that puts lost surfaces back, without
 * a real device. Lambdas stand in for the device calls: they answer from a table and record how
 * often, or in which order, they were called. Each case then compares the result and that record.
 */
#include <gtest/gtest.h>

#include <string>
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
  // False only where recovery fails; a frame given up after Failed or too many busy answers still
  // returns true.
  bool expected;
  int attempts;
  int recoveries;
};

TEST(SurfaceRecovery, RestoresOnLossAndRetriesWhileStillDrawing) {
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
    // Serves as both the position in the script and the count of attempts checked below.
    size_t next = 0;
    int recoveries = 0;
    // The last argument, 5, limits the attempts: ten StillDrawing answers stop after the fifth
    // with no recovery. In "lost twice", each Lost runs one recovery before the next attempt,
    // giving four attempts and two recoveries.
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

// Each step answers as the case says; the steps taken are written down in order.
TEST(SurfaceRecovery, APrimaryThatWillNotRestoreIsMadeAnewAndOnlyALostImageEndsTheRun) {
  struct RepairCase {
    const char* name;
    // What each step would answer if asked; "both restore" has remakeImage true, yet MI never
    // runs.
    bool restorePrimary, remakePrimary, restoreImage, remakeImage;
    SurfaceRepair expected;
    const char* steps;
  };
  // A primary made anew skips RI even where it would succeed, but when no primary can be had the
  // image is still restored first. A lost image outranks a missing primary in the result.
  const RepairCase cases[] = {
      {"both restore", true, true, true, true, SurfaceRepair::Repaired, "RP RI"},
      {"image made anew", true, true, false, true, SurfaceRepair::Repaired, "RP RI MI"},
      {"image gone", true, true, false, false, SurfaceRepair::ImageGone, "RP RI MI"},
      // After a display-mode change: the primary and the image in its new format, made anew.
      {"mode changed", false, true, true, true, SurfaceRepair::Repaired, "RP MP MI"},
      {"mode changed, image gone", false, true, true, false, SurfaceRepair::ImageGone, "RP MP MI"},
      {"no primary yet", false, false, true, true, SurfaceRepair::WithoutPrimary, "RP MP RI"},
      {"no primary, image made anew", false, false, false, true, SurfaceRepair::WithoutPrimary,
       "RP MP RI MI"},
      {"nothing comes back", false, false, false, false, SurfaceRepair::ImageGone, "RP MP RI MI"},
  };
  for (const RepairCase& c : cases) {
    std::string steps;
    const auto step = [&steps](const char* name, bool answer) {
      steps += steps.empty() ? name : std::string(" ") + name;
      return answer;
    };
    // The four callbacks are matched by position and look alike to the compiler, so a swapped pair
    // shows up only in the recorded steps.
    const SurfaceRepair result = RepairSurfaces(
        {[&] { return step("RP", c.restorePrimary); }, [&] { return step("MP", c.remakePrimary); },
         [&] { return step("RI", c.restoreImage); }, [&] { return step("MI", c.remakeImage); }});
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

}  // namespace
}  // namespace tess::display

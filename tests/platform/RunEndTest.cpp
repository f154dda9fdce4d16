/*
 * Calls EndRun in death-test child processes and judges each by its exit code and error output. A
 * RunEndHandler in scope supplies the function run first, and the innermost one counts.
 */
#include "platform/RunEnd.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tess::platform {
namespace {

TEST(RunEndDeathTest, TheHandlerRunsBeforeTheProcessEndsWithTheCodeAsked) {
  for (const int code : {kExitSuccess, kExitFailure, kExitBadSettings, kExitEndOfKeys}) {
    EXPECT_EXIT(
        {
          const RunEndHandler handler([] { std::fprintf(stderr, "handler ran\n"); });
          EndRun(code);
        },
        ::testing::ExitedWithCode(code), "handler ran");
  }
}

TEST(RunEndDeathTest, AnEndAskedFromInsideTheHandlerDoesNotRunItAgain) {
  EXPECT_EXIT(
      {
        const RunEndHandler handler([] {
          std::fprintf(stderr, "handler ran\n");
          // This call's code replaces the outer kExitFailure. The anchored pattern allows one line
          // of output, so a second run of the handler would fail the test.
          EndRun(kExitEndOfKeys);
        });
        EndRun(kExitFailure);
      },
      ::testing::ExitedWithCode(kExitEndOfKeys), "^handler ran\n$");
}

TEST(RunEndDeathTest, AHandlerGoneOutOfScopeGivesBackTheOneBefore) {
  EXPECT_EXIT(
      {
        const RunEndHandler outer([] { std::fprintf(stderr, "outer\n"); });
        {
          const RunEndHandler inner([] { std::fprintf(stderr, "inner\n"); });
        }
        EndRun(kExitFailure);
      },
      ::testing::ExitedWithCode(kExitFailure), "^outer\n$");
}

}  // namespace
}  // namespace tess::platform

/*
 * Checks the administrator rule at two levels. The first table calls the rule directly with a
 * platform kind and a fake service manager, and pins both the answer and whether the manager was
 * asked. The second, built only off Windows, sets the simulated host's environment variables,
 * reloads its settings and asks a real InstService built from the probed kind.
 */
#include <gtest/gtest.h>

#include "app/InstService.h"

namespace tess {
namespace {

// The fake takes no arguments, so its answer and its call count live in these globals; a case must
// set both before it calls the rule.
int serviceManagerAsked = 0;
bool serviceManagerAnswer = false;

bool FakeServiceManager() {
  ++serviceManagerAsked;
  return serviceManagerAnswer;
}

struct AdministratorCase {
  PlatformKind kind;
  bool serviceManagerGrants;
  bool expected;
  bool asks;
};

class AdministratorRule : public ::testing::TestWithParam<AdministratorCase> {};

TEST_P(AdministratorRule, FollowsThePlatformKind) {
  const AdministratorCase& c = GetParam();
  serviceManagerAsked = 0;
  serviceManagerAnswer = c.serviceManagerGrants;
  EXPECT_EQ(IsAdministratorOn(c.kind, &FakeServiceManager), c.expected);
  EXPECT_EQ(serviceManagerAsked, c.asks ? 1 : 0);
}

// Where the manager's answer must not count, it is set to the opposite of the expected result:
// Windows98 expects true from a manager that would refuse, Windows95 false from one that would
// grant.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AdministratorRule,
    ::testing::Values(AdministratorCase{PlatformKind::DosExtender, true, false, false},
                      AdministratorCase{PlatformKind::Windows95, true, false, false},
                      AdministratorCase{PlatformKind::Windows98, false, true, false},
                      AdministratorCase{PlatformKind::WindowsNT, true, true, true},
                      AdministratorCase{PlatformKind::WindowsNT, false, false, true},
                      AdministratorCase{static_cast<PlatformKind>(7), true, false, false}));

}  // namespace
}  // namespace tess

#if !defined(_WIN32)
#include <cstdlib>

#include "platform/HostSettings.h"

namespace tess {
namespace {

// The simulated host answers the Service Control Manager by TESS_ADMIN and the version probe by
// TESS_WINVER.
struct HostCase {
  const char* winver;
  const char* admin;
  bool expected;
};

class SimulatedHostAdministrator : public ::testing::TestWithParam<HostCase> {
 protected:
  // The variables belong to the whole process, so they are removed and the settings reloaded, or
  // later tests would run on this case's host.
  void TearDown() override {
    unsetenv("TESS_WINVER");
    unsetenv("TESS_ADMIN");
    platform::ReloadHostSettings();
  }
};

TEST_P(SimulatedHostAdministrator, AsksTheHost) {
  const HostCase& c = GetParam();
  setenv("TESS_WINVER", c.winver, 1);
  setenv("TESS_ADMIN", c.admin, 1);
  platform::ReloadHostSettings();
  const InstService service(ProbePlatformKind());
  EXPECT_EQ(service.IsAdministrator(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, SimulatedHostAdministrator,
                         ::testing::Values(HostCase{"nt", "1", true}, HostCase{"nt", "0", false},
                                           HostCase{"95", "1", false}, HostCase{"98", "0", true},
                                           HostCase{"dosx", "1", false}));

}  // namespace
}  // namespace tess
#endif

// Component registration with the sample renderer, whose registration can be seen, and with test
// libraries that lack an entry point or fail.
#include <gtest/gtest.h>

#include <string>

#include "ComponentRecord.h"
#include "TestFolder.h"
#include "procedures/ComponentRegistration.h"

namespace tess {
namespace {

using testing::RegisteredServer;
using testing::TestFolder;

// These three paths are built during static initialisation, before a test has made its own
// TestFolder.
const std::string kRenderer = TestFolder::BuildFile(ZYLREND_FILE);
const std::string kRegisterOnly = TestFolder::BuildFile(REGISTER_ONLY_FILE);
const std::string kFailing = TestFolder::BuildFile(FAILING_REGISTER_FILE);

TEST(ComponentRegistration, RegistersAndUnregistersTheRenderer) {
  TestFolder folder;  // a fresh drive c: for the host's registration record
  ASSERT_TRUE(RegisterComponent(kRenderer.c_str()));
  // Only the file name is searched for, so the check does not depend on the build folder in front
  // of it.
  EXPECT_NE(RegisteredServer().find("zylrend.ax"), std::string::npos);
  ASSERT_TRUE(UnregisterComponent(kRenderer.c_str()));
  EXPECT_EQ(RegisteredServer(), "");
}

// The two results differ because registering finds its entry point in this library, while
// unregistering has none to call.
TEST(ComponentRegistration, LibraryWithoutUnregisterEntry) {
  TestFolder folder;
  EXPECT_TRUE(RegisterComponent(kRegisterOnly.c_str()));
  EXPECT_FALSE(UnregisterComponent(kRegisterOnly.c_str()));
}

TEST(ComponentRegistration, MissingFileAndFailureCode) {
  TestFolder folder;
  // Nothing creates this file: the folder is fresh, so both calls meet a path with no library
  // behind it.
  const std::string missing = folder / "zylrend.ax";
  EXPECT_FALSE(RegisterComponent(missing.c_str()));
  EXPECT_FALSE(UnregisterComponent(missing.c_str()));
  EXPECT_FALSE(RegisterComponent(kFailing.c_str()));
}

TEST(ComponentRegistration, OneFailingPathDoesNotStopTheOthers) {
  TestFolder folder;
  const std::string missing = folder / "missing.ax";
  // The renderer stands last on purpose: its record can appear only if the run went on past both
  // failures, and one failure is enough to make the whole result false.
  const char* paths[] = {missing.c_str(), kFailing.c_str(), kRenderer.c_str()};
  EXPECT_FALSE(RegisterComponents(paths, 3, true));
  EXPECT_NE(RegisteredServer().find("zylrend.ax"), std::string::npos);
  // With false the same list is unregistered, and the emptied record again shows that the last
  // path was reached.
  EXPECT_FALSE(RegisterComponents(paths, 3, false));
  EXPECT_EQ(RegisteredServer(), "");
  EXPECT_TRUE(RegisterComponents(paths, 0, true)) << "nothing to do is no failure";
}

}  // namespace
}  // namespace tess

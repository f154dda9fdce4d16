// Component registration with the sample renderer, whose registration can be seen, and with test
// libraries that lack an entry point or fail.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestFolder.h"
#include "procedures/ComponentRegistration.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tess {
namespace {

using testing::TestFolder;

constexpr char kClsid[] = "{6F1E2D3C-4B5A-4978-8C1D-2E3F4A5B6C7D}";

// The server path the sample component's registration names; empty when it is not registered.
std::string RegisteredServer() {
#if defined(_WIN32)
  const std::string key = std::string("CLSID\\") + kClsid + "\\InprocServer32";
  char value[MAX_PATH] = {};
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) {
    return "";
  }
  return value;
#else
  const char* drive = std::getenv("TESS_DRIVE_C");
  std::ifstream record(std::string(drive) + "/Windows/Registry/CLSID/" + kClsid + ".reg");
  std::string line;
  while (std::getline(record, line)) {
    if (line.rfind("InprocServer32=", 0) == 0) {
      return line.substr(15);
    }
  }
  return "";
#endif
}

const std::string kRenderer = TestFolder::BuildFile(ZYLREND_FILE);
const std::string kRegisterOnly = TestFolder::BuildFile(REGISTER_ONLY_FILE);
const std::string kFailing = TestFolder::BuildFile(FAILING_REGISTER_FILE);

TEST(ComponentRegistration, RegistersAndUnregistersTheRenderer) {
  TestFolder folder;  // a fresh drive c: for the host's registration record
  ASSERT_TRUE(RegisterComponent(kRenderer.c_str()));
  EXPECT_NE(RegisteredServer().find("zylrend.ax"), std::string::npos);
  ASSERT_TRUE(UnregisterComponent(kRenderer.c_str()));
  EXPECT_EQ(RegisteredServer(), "");
}

TEST(ComponentRegistration, LibraryWithoutUnregisterEntry) {
  TestFolder folder;
  EXPECT_TRUE(RegisterComponent(kRegisterOnly.c_str()));
  EXPECT_FALSE(UnregisterComponent(kRegisterOnly.c_str()));
}

TEST(ComponentRegistration, MissingFileAndFailureCode) {
  TestFolder folder;
  const std::string missing = folder / "zylrend.ax";
  EXPECT_FALSE(RegisterComponent(missing.c_str()));
  EXPECT_FALSE(UnregisterComponent(missing.c_str()));
  EXPECT_FALSE(RegisterComponent(kFailing.c_str()));
}

TEST(ComponentRegistration, OneFailingPathDoesNotStopTheOthers) {
  TestFolder folder;
  const std::string missing = folder / "missing.ax";
  const char* paths[] = {missing.c_str(), kFailing.c_str(), kRenderer.c_str()};
  EXPECT_FALSE(RegisterComponents(paths, 3, true));
  EXPECT_NE(RegisteredServer().find("zylrend.ax"), std::string::npos);
  EXPECT_FALSE(RegisterComponents(paths, 3, false));
  EXPECT_EQ(RegisteredServer(), "");
  EXPECT_TRUE(RegisterComponents(paths, 0, true)) << "nothing to do is no failure";
}

}  // namespace
}  // namespace tess

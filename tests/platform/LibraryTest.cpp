// Loading libraries and calling their self-registration entry points, with the sample component
// whose registration can be observed.
#include <gtest/gtest.h>

#include <string>

#include "ComponentRecord.h"
#include "TestFolder.h"
#include "platform/Library.h"

namespace tess {
namespace {

using testing::RegisteredServer;
using testing::TestFolder;

TEST(Library, RegistersAndUnregistersTheSampleComponent) {
  TestFolder folder;  // a fresh drive c: for the Linux registration record
  // Declared outside both blocks, so the session is open during registration and unregistration
  // alike.
  platform::OleSession ole;
  ASSERT_TRUE(ole.Ok());
  {
    auto library = platform::Library::Load(TestFolder::BuildFile(ZYLREND_FILE).c_str());
    ASSERT_TRUE(library);
    ASSERT_TRUE(library->HasEntry("DllRegisterServer"));
    ASSERT_TRUE(library->HasEntry("DllUnregisterServer"));
    // Entry points answer with an HRESULT, where zero and positive values mean success and
    // negative ones failure.
    EXPECT_GE(library->CallEntry("DllRegisterServer"), 0);
  }
  const std::string server = RegisteredServer();
  EXPECT_NE(server.find("zylrend.ax"), std::string::npos) << server;
  {
    // The library is loaded afresh, so unregistering cannot lean on the object that registered.
    auto library = platform::Library::Load(TestFolder::BuildFile(ZYLREND_FILE).c_str());
    ASSERT_TRUE(library);
    EXPECT_GE(library->CallEntry("DllUnregisterServer"), 0);
  }
  // An empty name means that no registration is left.
  EXPECT_EQ(RegisteredServer(), "");
}

TEST(Library, ReportsMissingEntriesAndFailureCodes) {
  auto registerOnly = platform::Library::Load(TestFolder::BuildFile(REGISTER_ONLY_FILE).c_str());
  ASSERT_TRUE(registerOnly);
  EXPECT_TRUE(registerOnly->HasEntry("DllRegisterServer"));
  EXPECT_FALSE(registerOnly->HasEntry("DllUnregisterServer"));
  EXPECT_EQ(registerOnly->CallEntry("DllRegisterServer"), 0);
  // Calling an entry the library lacks gives a negative code, just as a failed call does; HasEntry
  // tells the two apart.
  EXPECT_LT(registerOnly->CallEntry("DllUnregisterServer"), 0);

  auto failing = platform::Library::Load(TestFolder::BuildFile(FAILING_REGISTER_FILE).c_str());
  ASSERT_TRUE(failing);
  // Here the entry exists, and its own failure code must reach the caller.
  EXPECT_LT(failing->CallEntry("DllRegisterServer"), 0);
}

TEST(Library, MissingFileDoesNotLoad) {
  TestFolder folder;
  // The folder is new and empty, so this well-formed path names no file.
  EXPECT_FALSE(platform::Library::Load((folder / "zylrend.ax").c_str()));
  EXPECT_FALSE(platform::Library::Load(""));
}

}  // namespace
}  // namespace tess

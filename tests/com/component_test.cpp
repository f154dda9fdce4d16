// Loading libraries and calling their self-registration entry points, with the sample component
// whose registration can be observed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TestFolder.h"
#include "platform/Library.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tess {
namespace {

using testing::TestFolder;

// Forms part of the registry key on Windows and of the record's file name elsewhere, so it has to
// equal the class id the sample component registers.
constexpr char kClsid[] = "{6F1E2D3C-4B5A-4978-8C1D-2E3F4A5B6C7D}";

// What the registration of the sample component says its server is; empty when unregistered.
std::string RegisteredServer() {
#if defined(_WIN32)
  const std::string key = std::string("CLSID\\") + kClsid + "\\InprocServer32";
  char value[MAX_PATH] = {};
  // In and out parameter: the buffer's size in bytes going in, the length of the value coming
  // back.
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
    return "";
  return value;
#else
  const char* drive = std::getenv("TESS_DRIVE_C");
  std::ifstream record(std::string(drive) + "/Windows/Registry/CLSID/" + kClsid + ".reg");
  std::string line;
  while (std::getline(record, line)) {
    // Finding the prefix at position 0 means the line starts with it; the prefix is 15 characters
    // long, so the rest of the line is the server path.
    if (line.rfind("InprocServer32=", 0) == 0)
      return line.substr(15);
  }
  return "";
#endif
}

TEST(Library, RegistersAndUnregistersTheSampleComponent) {
  TestFolder folder;  // a fresh drive c: for the Linux registration record
  // Declared before the libraries, so the session outlasts each of them.
  platform::OleSession ole;
  ASSERT_TRUE(ole.Ok());
  {
    // The inner scope ends this library object before the registration is read. The record
    // therefore has to outlive it, and unregistering works through a second, separate load.
    auto library = platform::Library::Load(TestFolder::BuildFile(ZYLREND_FILE).c_str());
    ASSERT_TRUE(library);
    ASSERT_TRUE(library->HasEntry("DllRegisterServer"));
    ASSERT_TRUE(library->HasEntry("DllUnregisterServer"));
    // Entry points return an HRESULT, where zero and positive values mean success and negative
    // ones failure.
    EXPECT_GE(library->CallEntry("DllRegisterServer"), 0);
  }
  const std::string server = RegisteredServer();
  // Only the file name is looked for, because the registered server may be a full path.
  EXPECT_NE(server.find("zylrend.ax"), std::string::npos) << server;
  {
    auto library = platform::Library::Load(TestFolder::BuildFile(ZYLREND_FILE).c_str());
    ASSERT_TRUE(library);
    EXPECT_GE(library->CallEntry("DllUnregisterServer"), 0);
  }
  EXPECT_EQ(RegisteredServer(), "");
}

TEST(Library, ReportsMissingEntriesAndFailureCodes) {
  auto registerOnly = platform::Library::Load(TestFolder::BuildFile(REGISTER_ONLY_FILE).c_str());
  ASSERT_TRUE(registerOnly);
  EXPECT_TRUE(registerOnly->HasEntry("DllRegisterServer"));
  EXPECT_FALSE(registerOnly->HasEntry("DllUnregisterServer"));
  EXPECT_EQ(registerOnly->CallEntry("DllRegisterServer"), 0);
  // Calling an entry the library doesn't export comes back as a negative code, the same way a
  // failing entry does below, so callers can test one sign for both.
  EXPECT_LT(registerOnly->CallEntry("DllUnregisterServer"), 0);

  auto failing = platform::Library::Load(TestFolder::BuildFile(FAILING_REGISTER_FILE).c_str());
  ASSERT_TRUE(failing);
  EXPECT_LT(failing->CallEntry("DllRegisterServer"), 0);
}

TEST(Library, MissingFileDoesNotLoad) {
  TestFolder folder;
  // The folder was just created, so no such file can be in it.
  EXPECT_FALSE(platform::Library::Load((folder / "zylrend.ax").c_str()));
  EXPECT_FALSE(platform::Library::Load(""));
}

}  // namespace
}  // namespace tess

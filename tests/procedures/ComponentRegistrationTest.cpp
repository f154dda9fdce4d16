// Component registration with the sample renderer, whose registration can be seen, with test
// libraries that lack an entry point or fail, and with the recording component put where a
// component is looked for: its log says whether any of its code ran.
#include "procedures/ComponentRegistration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ComponentRecord.h"
#include "TestFolder.h"
#include "package/Md5.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::ComponentLog;
using testing::RegisteredServer;
using testing::TestFolder;

// A file the build made, as the host's own functions name it.
std::string HostBuildFile(const char* path) {
  return testing::SimulatedHost() ? std::string(path) : TestFolder::BuildFile(path);
}

std::string BuildBytes(const char* path) {
  return testing::ReadHostFile(HostBuildFile(path));
}

// A component at `path` whose package entry held `bytes`.
struct Expected {
  Expected(std::string componentPath, const std::string& bytes) : path(std::move(componentPath)) {
    file.path = path.c_str();
    file.known = true;
    file.size = static_cast<uint32_t>(bytes.size());
    Md5::Digest(bytes.data(), bytes.size(), file.md5);
  }
  Expected(const Expected&) = delete;
  std::string path;
  ComponentFile file;
};

// The refusals a registration reported.
struct Refusals {
  std::vector<std::string> texts;
  ComponentRefusal Report() {
    return [this](const char* text) { texts.push_back(text); };
  }
};

// These three paths are built during static initialisation, before a test has made its own
// TestFolder.
const std::string kRenderer = TestFolder::BuildFile(ZYLREND_FILE);
const std::string kRegisterOnly = TestFolder::BuildFile(REGISTER_ONLY_FILE);
const std::string kFailing = TestFolder::BuildFile(FAILING_REGISTER_FILE);

TEST(ComponentRegistration, RegistersAndUnregistersTheRenderer) {
  TestFolder folder;  // a fresh drive c: for the host's registration record
  const Expected renderer(kRenderer, BuildBytes(ZYLREND_FILE));
  Refusals refusals;
  ASSERT_TRUE(RegisterComponent(renderer.file, refusals.Report()));
  // The file's own name, also when the host loaded it through a descriptor.
  EXPECT_EQ(fs::path(RegisteredServer()).filename(), "zylrend.ax") << RegisteredServer();
  ASSERT_TRUE(UnregisterComponent(renderer.file, refusals.Report()));
  EXPECT_EQ(RegisteredServer(), "");
  EXPECT_TRUE(refusals.texts.empty());
}

TEST(ComponentRegistration, LibraryWithoutUnregisterEntry) {
  TestFolder folder;
  const Expected registerOnly(kRegisterOnly, BuildBytes(REGISTER_ONLY_FILE));
  EXPECT_TRUE(RegisterComponent(registerOnly.file, nullptr));
  EXPECT_FALSE(UnregisterComponent(registerOnly.file, nullptr));
}

TEST(ComponentRegistration, MissingFileAndFailureCode) {
  TestFolder folder;
  Refusals refusals;
  const Expected missing(folder / "zylrend.ax", BuildBytes(ZYLREND_FILE));
  EXPECT_FALSE(RegisterComponent(missing.file, refusals.Report()));
  EXPECT_FALSE(UnregisterComponent(missing.file, refusals.Report()));
  const Expected failing(kFailing, BuildBytes(FAILING_REGISTER_FILE));
  EXPECT_FALSE(RegisterComponent(failing.file, refusals.Report()));
  EXPECT_TRUE(refusals.texts.empty()) << "a missing or failing component names nothing";
}

TEST(ComponentRegistration, OneFailingPathDoesNotStopTheOthers) {
  TestFolder folder;
  const Expected missing(folder / "missing.ax", "");
  const Expected failing(kFailing, BuildBytes(FAILING_REGISTER_FILE));
  const Expected renderer(kRenderer, BuildBytes(ZYLREND_FILE));
  const ComponentFile files[] = {missing.file, failing.file, renderer.file};
  EXPECT_FALSE(RegisterComponents(files, 3, true, nullptr));
  EXPECT_NE(RegisteredServer().find("zylrend.ax"), std::string::npos);
  EXPECT_FALSE(RegisterComponents(files, 3, false, nullptr));
  EXPECT_EQ(RegisteredServer(), "");
  EXPECT_TRUE(RegisterComponents(files, 0, true, nullptr)) << "nothing to do is no failure";
}

// What is at the component's path, and what its package entry held. The recording component is
// the file there in every case, so that its log shows whether it was loaded.
struct PlantedCase {
  const char* name;
  bool linkCase;  // made of host links, which only the simulated host can test
  std::function<void(const TestFolder&, const std::string& bytes, std::string& entryBytes,
                     bool& known)>
      plant;
  const char* refusal;  // after "File <path> "; null: it is the product's own and registers
  bool swapAfterCheck = false;
};

std::string OneByteChanged(std::string bytes) {
  bytes[bytes.size() / 2] ^= 0x5A;
  return bytes;
}

const PlantedCase kPlanted[] = {
    {"the product's own file", false,
     [](const TestFolder& f, const std::string& bytes, std::string&, bool&) {
       testing::WriteHostFile(f.HostFile("zylrend.ax"), bytes);
     },
     nullptr},
    {"a plain file of other bytes", false,
     [](const TestFolder& f, const std::string& bytes, std::string& entry, bool&) {
       testing::WriteHostFile(f.HostFile("zylrend.ax"), bytes);
       entry = BuildBytes(ZYLREND_FILE);
     },
     "doesn't match size of original"},
    {"the right size with other bytes", false,
     [](const TestFolder& f, const std::string& bytes, std::string& entry, bool&) {
       testing::WriteHostFile(f.HostFile("zylrend.ax"), bytes);
       entry = OneByteChanged(bytes);
     },
     "compare error"},
    {"a file where no package entry installs one", false,
     [](const TestFolder& f, const std::string& bytes, std::string&, bool& known) {
       testing::WriteHostFile(f.HostFile("zylrend.ax"), bytes);
       known = false;
     },
     "compare error"},
    {"a folder", false,
     [](const TestFolder& f, const std::string&, std::string&, bool&) {
       fs::create_directory(f.HostFile("zylrend.ax"));
     },
     "compare error"},
    {"a link to the product's bytes", true,
     [](const TestFolder& f, const std::string& bytes, std::string&, bool&) {
       testing::WriteHostFile(f.HostFile("elsewhere.ax"), bytes);
       ASSERT_TRUE(
           testing::MakeHostLink(f.HostFile("elsewhere.ax"), f.HostFile("zylrend.ax"), false));
     },
     "compare error"},
    {"a file swapped for another after the check", false,
     [](const TestFolder& f, const std::string& bytes, std::string&, bool&) {
       testing::WriteHostFile(f.HostFile("zylrend.ax"), bytes);
       testing::WriteHostFile(f.HostFile("swapped.ax"), bytes);
     },
     "compare error", true},
};

TEST(ComponentRegistration, LoadsOnlyTheProductsOwnFile) {
  const std::string recording = BuildBytes(RECORDING_COMPONENT_FILE);
  ASSERT_FALSE(recording.empty());
  for (const PlantedCase& c : kPlanted) {
    SCOPED_TRACE(c.name);
    if (c.linkCase && !testing::SimulatedHost()) {
      continue;  // Wine follows a host link to a file whatever the program asks
    }
    TestFolder folder;
    const ComponentLog log(folder.HostFile("calls.log"));
    std::string entryBytes = recording;
    bool known = true;
    c.plant(folder, recording, entryBytes, known);
    Expected component(folder / "zylrend.ax", entryBytes);
    component.file.known = known;

    // A swap after the check: another file of the same bytes renamed over the component's name,
    // which Windows refuses while the component is held.
    bool swapped = false;
    const ComponentChecked swap = [&](const char*) {
      std::error_code error;
      fs::rename(folder.HostFile("swapped.ax"), folder.HostFile("zylrend.ax"), error);
      swapped = !error;
    };
    Refusals refusals;
    const bool registered = RegisterComponents(&component.file, 1, true, refusals.Report(),
                                               c.swapAfterCheck ? swap : nullptr);
    const bool refused = c.refusal != nullptr && (!c.swapAfterCheck || swapped);
    if (c.swapAfterCheck) {
      EXPECT_EQ(swapped, testing::SimulatedHost()) << "only the simulated host lets it be renamed";
    }
    if (refused) {
      EXPECT_FALSE(registered);
      ASSERT_EQ(refusals.texts.size(), 1u);
      EXPECT_EQ(refusals.texts[0], "File " + component.path + " " + c.refusal);
      EXPECT_TRUE(log.Calls().empty()) << "the planted component ran: " << log.Calls().front();
      if (!c.swapAfterCheck) {  // the file swapped in has the product's bytes
        EXPECT_FALSE(UnregisterComponent(component.file, nullptr));
        EXPECT_TRUE(log.Calls().empty()) << "the planted component ran when unregistered";
      }
    } else {
      EXPECT_TRUE(registered);
      EXPECT_TRUE(refusals.texts.empty()) << refusals.texts.front();
      EXPECT_TRUE(UnregisterComponent(component.file, refusals.Report()));
      const std::vector<std::string> calls = log.Calls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), "DllRegisterServer"), calls.end());
      EXPECT_NE(std::find(calls.begin(), calls.end(), "DllUnregisterServer"), calls.end());
    }
  }
}

}  // namespace
}  // namespace tess

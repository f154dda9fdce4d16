// Verify over a fixture product whose packages name the shell folders' slots, with those folders
// gone: each gone folder is said once, by name, and the comparison goes on past its files.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KeyCodes.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "app/PackageSource.h"
#include "app/Session.h"
#include "app/SetupTess.h"
#include "app/VerifySequence.h"
#include "display/Transcript.h"
#include "display/script/ScriptBackend.h"
#include "platform/File.h"
#include "procedures/ProductLayout.h"

namespace tess {
namespace {

using testing::MakePackageFile;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestPackageFile;
using testing::TestStore;

std::vector<std::string> MessageLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("message ", 0) == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Package 0 and the tutorial each hold a file for the desktop (slot 50) and one for Quick Launch
// (slot 51); after them the tutorial holds a product file that is not on the disk, which shows
// whether the comparison went on past the shell folders' files.
TEST(VerifySequence, AGoneShellFolderIsSaidOnceByNameAndTheRestIsCompared) {
  TestFolder folder;
  TestStore packages;
  const PackageDescriptor* builtin[kBuiltinPackageCount] = {};
  builtin[0] = packages.Add({TestEntry{"desk.txt", 50, 1262304000, "desk"},
                             TestEntry{"quick.txt", 51, 1262304000, "quick"}});
  for (int n = 1; n < kBuiltinPackageCount; ++n) {
    builtin[n] = packages.Add({TestEntry{"none" + std::to_string(n), 0, 1262304000, "x"}});
  }
  const TestPackageFile tutorial =
      MakePackageFile("qvtutor_tess", {{TestEntry{"t.avi", 50, 1, "111"}},
                                       {TestEntry{"q.avi", 51, 1, "22"}},
                                       {TestEntry{"after.avi", 1, 1, "3333"}}});
  {
    auto file = platform::File::Open((folder / "qvtutor_tess.dat").c_str(),
                                     platform::OpenMode::WriteBinary);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Write(tutorial.bytes.data(), tutorial.bytes.size()), tutorial.bytes.size());
    ASSERT_TRUE(file->Close());
  }
  ProductStore store = *packages.Store();
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    store.builtin[n] = builtin[n];
  }
  store.files[static_cast<int>(PackageFileId::Tutorial)] = tutorial.Table();
  store.productTotal[0] = store.productTotal[1] = 1000;

  const std::string root = folder / "vad";
  {
    InstallerState maker;
    ASSERT_TRUE(PrepareProductDirectories(maker.failures, maker.destinations, root, CreateMissing));
  }
  const std::string transcriptPath = folder.HostFile("transcript.txt");
  display::TranscriptWriter transcript;
  transcript.Open(transcriptPath);
  {
    SetupTess setup("c:\\tess\\setup_tess.exe", transcript);
    setup.Screen().UseBackend(std::make_unique<display::ScriptBackend>(
        std::vector<uint16_t>(8, testing::kEnter), 16, transcript));
    ASSERT_TRUE(
        setup.Screen().OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16, 704, 560));
    setup.State().image.UseProductStore(&store);
    Session session(setup);
    session.productRoot = root;
    session.desktopFolder = folder / "Desktop";
    session.quickLaunchFolder = folder / "Quick Launch";
    session.packageSource = SettlePackageSource((folder.Path() + "\\").c_str());
    UsePackageSource(session.packageSource, session.state.packageFiles);
    RunVerify(session);
  }
  transcript.Close();
  const std::vector<std::string> boxes = MessageLines(transcriptPath);
  ASSERT_EQ(boxes.size(), 3u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0], "message Setup Error | Error verifying directory " + (folder / "Desktop"));
  EXPECT_EQ(boxes[1],
            "message Setup Error | Error verifying directory " + (folder / "Quick Launch"));
  EXPECT_EQ(boxes[2].rfind("message Compare Error | ", 0), 0u) << boxes[2];
  EXPECT_NE(boxes[2].find("after.avi"), std::string::npos) << boxes[2];
}

}  // namespace
}  // namespace tess

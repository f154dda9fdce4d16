// The one apply of Install, Verify and Install Demo Data Base over fixture plans, with a screen
// on the script backend: the bytes it installs are those the digest pass read, a damaged payload
// stops it before the first step, and each kind of package step keeps its rule on failure.
#include "app/PlanApply.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DiskFiles.h"
#include "KeyCodes.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "app/PackageSource.h"
#include "app/Session.h"
#include "app/SetupTess.h"
#include "display/Transcript.h"
#include "display/script/ScriptBackend.h"

namespace tess {
namespace {

using testing::MakePackageFile;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestPackageFile;
using testing::TestStore;

// A run of the program with a screen that answers every box with Enter, its transcript in a
// file of the test's folder.
class ScreenRun {
 public:
  explicit ScreenRun(const TestFolder& folder) : path_(folder.HostFile("transcript.txt")) {
    transcript_.Open(path_);
    setup_ = std::make_unique<SetupTess>("c:\\tess\\setup_tess.exe", transcript_);
    setup_->Screen().UseBackend(std::make_unique<display::ScriptBackend>(
        std::vector<uint16_t>(8, testing::kEnter), 16, transcript_));
    opened_ = setup_->Screen().OpenDisplay("Tesselora Installer", "Tesselora Installer", 96, 16,
                                           704, 560);
  }

  bool Opened() const { return opened_; }
  SetupTess& Setup() { return *setup_; }
  void Apply(ActionPlan& plan) {
    ApplyPlan(plan, setup_->State(), setup_->Screen(), setup_->TerasonFlag());
  }
  // The transcript's lines that start with `prefix`, once the run has ended.
  std::vector<std::string> Lines(const std::string& prefix) {
    setup_.reset();
    transcript_.Close();
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(prefix, 0) == 0) {
        lines.push_back(line);
      }
    }
    return lines;
  }

 private:
  std::string path_;
  display::TranscriptWriter transcript_;
  std::unique_ptr<SetupTess> setup_;
  bool opened_ = false;
};

TEST(ApplyPlan, InstallsTheBytesWhoseDigestsWereChecked) {
  TestFolder folder;
  const TestPackageFile checked =
      MakePackageFile("qvdemodb_tess", {{TestEntry{"study.dcm", 3, 1262304000, "checked"}}});
  const TestPackageFile swapped =
      MakePackageFile("qvdemodb_tess", {{TestEntry{"study.dcm", 3, 1262304000, "swapped"}}});
  const std::string host = folder.HostFile("qvdemodb_tess.dat");
  ASSERT_TRUE(testing::WriteDiskFile(folder / "qvdemodb_tess.dat",
                                     std::string(checked.bytes.begin(), checked.bytes.end())));
  ProductStore store{};
  store.files[static_cast<int>(PackageFileId::DemoDatabase)] = checked.Table();

  ScreenRun run(folder);
  ASSERT_TRUE(run.Opened());
  run.Setup().State().image.UseProductStore(&store);
  Session session(run.Setup());
  session.productRoot = folder / "vad";
  session.packageSource = SettlePackageSource((folder.Path() + "\\").c_str());
  UsePackageSource(session.packageSource, session.state.packageFiles);
  ActionPlan plan;
  ASSERT_TRUE(PlanAction(session, PlannedAction::DemoDatabase, plan));
  // Another file takes the name after the plan opened it, as another process would put it there.
  std::error_code error;
  if (!std::filesystem::remove(host, error)) {
    GTEST_SKIP() << "this system keeps an open file from being removed";
  }
  {
    std::ofstream out(host, std::ios::binary);
    out.write(reinterpret_cast<const char*>(swapped.bytes.data()),
              static_cast<std::streamsize>(swapped.bytes.size()));
  }
  run.Apply(plan);
  EXPECT_FALSE(session.state.failures.HasFailure()) << session.state.failures.FailureText();
  EXPECT_EQ(testing::ReadDiskFile(folder / "vad\\d_sty\\study.dcm"), "checked");
}

TEST(ApplyPlan, ADamagedPayloadStopsItBeforeTheFirstStep) {
  TestFolder folder;
  TestStore packages;
  const PackageDescriptor* descriptor = packages.Add({TestEntry{"a.txt", 1, 1262304000, "a"}});
  ProductStore store = *packages.Store();
  std::vector<uint8_t> blob(store.payloads, store.payloads + store.payloadsSize);
  blob[descriptor->payload + 3] ^= 0x40;
  store.payloads = blob.data();
  store.builtin[0] = descriptor;

  ScreenRun run(folder);
  ASSERT_TRUE(run.Opened());
  run.Setup().State().image.UseProductStore(&store);
  ActionPlan plan;
  plan.digestFirst = true;
  plan.steps.push_back(step::PrepareFolders{folder / "vad", CreateMissing});
  plan.steps.push_back(step::BuiltinPackage{0, PackagePass::Copy});
  run.Apply(plan);
  EXPECT_FALSE(testing::Exists(folder / "vad"));
  EXPECT_EQ(run.Lines("message "),
            std::vector<std::string>{"message Setup Error | Data checksum error"});
}

struct PassCase {
  PackagePass pass;
  size_t boxes;  // one per package that failed and was shown
};

class FailingPackages : public ::testing::TestWithParam<PassCase> {};

// Without a destination table every package fails before its first file: a copy ends the action
// at the first one, a comparison shows each one and goes on.
TEST_P(FailingPackages, ShowTheirFailureByThePassRule) {
  TestFolder folder;
  TestStore packages;
  ProductStore store{};
  store.builtin[0] = packages.Add({TestEntry{"a.txt", 1, 1262304000, "a"}});
  store.builtin[1] = packages.Add({TestEntry{"b.txt", 1, 1262304000, "b"}});
  const ProductStore* encoded = packages.Store();
  store.payloads = encoded->payloads;
  store.payloadsSize = encoded->payloadsSize;

  ScreenRun run(folder);
  ASSERT_TRUE(run.Opened());
  run.Setup().State().image.UseProductStore(&store);
  ActionPlan plan;
  plan.steps.push_back(step::BuiltinPackage{0, GetParam().pass});
  plan.steps.push_back(step::BuiltinPackage{1, GetParam().pass});
  run.Apply(plan);
  EXPECT_EQ(run.Lines("message Setup Error | Destination paths are not set"),
            std::vector<std::string>(GetParam().boxes,
                                     "message Setup Error | Destination paths are not set"));
}

INSTANTIATE_TEST_SUITE_P(Passes, FailingPackages,
                         ::testing::Values(PassCase{PackagePass::Copy, 1},
                                           PassCase{PackagePass::CopyMissing, 1},
                                           PassCase{PackagePass::Compare, 2}));

}  // namespace
}  // namespace tess

// The plans of Install, Verify and Install Demo Data Base over a fixture product, printed without
// a screen, and the digest pass that refuses a damaged payload before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "TestPackage.h"
#include "app/ActionPlan.h"
#include "app/PackageSource.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

using testing::MakePackageFile;
using testing::TestEntry;
using testing::TestFolder;
using testing::TestPackageFile;
using testing::TestStore;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  auto file = platform::File::Open(path.c_str(), platform::OpenMode::WriteBinary);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->Write(bytes.data(), bytes.size()), bytes.size());
  ASSERT_TRUE(file->Close());
}

// Sixteen one-file packages and the English documentation and tutorial files (two payloads each).
class Fixture {
 public:
  Fixture() {
    for (int n = 0; n < kBuiltinPackageCount; ++n) {
      descriptors_[n] = packages_.Add({TestEntry{"file" + std::to_string(n) + ".txt", 1, 1262304000,
                                                 std::string(100 + n, 'a' + n)}});
    }
    files_[0] = MakePackageFile("qvdoc_tess_eng", {{TestEntry{"doc\\a.htm", 2, 1, "aaaa"}},
                                                   {TestEntry{"doc\\b.htm", 2, 1, "bbbbbb"}}});
    files_[1] = MakePackageFile(
        "qvtutor_tess", {{TestEntry{"t1.avi", 3, 1, "111"}}, {TestEntry{"t2.avi", 3, 1, "2222"}}});
    blob_.assign(packages_.Store()->payloads,
                 packages_.Store()->payloads + packages_.Store()->payloadsSize);
    store_ = *packages_.Store();
    store_.payloads = blob_.data();
    for (int n = 0; n < kBuiltinPackageCount; ++n) {
      store_.builtin[n] = descriptors_[n];
    }
    store_.files[static_cast<int>(PackageFileId::DocEnglish)] = files_[0].Table();
    store_.files[static_cast<int>(PackageFileId::Tutorial)] = files_[1].Table();
    store_.productTotal[0] = 5000;
    store_.productTotal[1] = 6000;
  }

  // The core takes this product, with its package files looked for in `folder`.
  PackageSource Serve(InstallerState& core, const TestFolder& folder) {
    core.image.UseProductStore(&store_);
    const PackageSource source = SettlePackageSource((folder.Path() + "\\").c_str());
    UsePackageSource(source, core.packageFiles);
    return source;
  }

  void WriteFiles(const TestFolder& folder) {
    for (const TestPackageFile& file : files_) {
      WriteBytes(folder / (file.baseName + ".dat"), file.bytes);
    }
  }

  // The plan of Install into c:\vad (English), the package files written to `folder` and the
  // product served from there.
  bool PlanInstall(InstallerState& core, const TestFolder& folder, ActionPlan& plan) {
    WriteFiles(folder);
    const PackageSource source = Serve(core, folder);
    return BuildPlan(core, source, {PlannedAction::Install, "c:\\vad", "", "", 0}, plan);
  }

  ProductStore store_{};
  std::vector<uint8_t> blob_;
  TestPackageFile files_[2];

 private:
  TestStore packages_;
  const PackageDescriptor* descriptors_[kBuiltinPackageCount] = {};
};

std::string Expected(const std::string& head, const std::string& folder, const std::string& tail) {
  std::string text = head;
  for (int n = 0; n <= 12; ++n) {
    text += "package " + std::to_string(n) + "\n";
  }
  text += "package-file qvdoc_tess_eng " + folder + "\\qvdoc_tess_eng.dat\n";
  text += "package-file qvtutor_tess " + folder + "\\qvtutor_tess.dat\n";
  return text + tail;
}

TEST(ActionPlan, PrintsWhatInstallAndVerifyWillDo) {
  TestFolder folder;
  Fixture fixture;
  fixture.WriteFiles(folder);
  InstallerState core;
  const PackageSource source = fixture.Serve(core, folder);
  const uint32_t total =
      5000 + fixture.files_[0].Table().unpackedTotal + fixture.files_[1].Table().unpackedTotal;

  ActionPlan plan;
  ASSERT_TRUE(
      BuildPlan(core, source, {PlannedAction::Install, "c:\\vad", "c:\\desk", "c:\\ql", 0}, plan));
  EXPECT_EQ(
      DescribePlan(plan),
      Expected("action install\ndirectories c:\\vad create\nslot 50 c:\\desk\nslot 51 c:\\ql\n"
               "scanner-preset\n",
               folder.Path(),
               "presets package 13\npresets package 14\nshortcuts\nregister-component\n"
               "progress-total " +
                   std::to_string(total) + "\n"));

  // Verify compares the same packages without the presets; without a desktop, no slot 50.
  ASSERT_TRUE(BuildPlan(core, source, {PlannedAction::Verify, "c:\\vad", "", "c:\\ql", 0}, plan));
  EXPECT_EQ(DescribePlan(plan),
            Expected("action verify\ndirectories c:\\vad verify\nslot 51 c:\\ql\n", folder.Path(),
                     "progress-total " + std::to_string(total) + "\n"));
  EXPECT_FALSE(core.failures.HasFailure());
}

TEST(ActionPlan, LeavesOutWhatIsAbsent) {
  TestFolder folder;
  Fixture fixture;
  InstallerState core;
  const PackageSource source = fixture.Serve(core, folder);
  ActionPlan plan;
  // Spanish: no Spanish documentation in the folder, and the Spanish presets package.
  ASSERT_TRUE(BuildPlan(core, source, {PlannedAction::Install, "c:\\vad", "", "", 1}, plan));
  EXPECT_TRUE(plan.PackageFiles().empty());
  EXPECT_EQ(plan.BuiltinPackages(PackagePass::CopyMissing), (std::vector<int>{13, 15}));
  EXPECT_EQ(plan.progressTotal, 6000u);
  ASSERT_TRUE(BuildPlan(core, source, {PlannedAction::DemoDatabase, "c:\\vad", "", "", 0}, plan));
  EXPECT_EQ(DescribePlan(plan),
            "action demo-database\ndirectories c:\\vad create\n"
            "refuse Demo Data Base package not present\nprogress-total 0\n");
}

TEST(ActionPlan, RefusesAPackageDirectoryThatIsNotThere) {
  TestFolder folder;
  Fixture fixture;
  InstallerState core;
  core.image.UseProductStore(&fixture.store_);
  struct Case {
    std::string argument;
    bool accepted;
  };
  // Argument 1 of `length` characters whose directory part is the test's folder, which is there:
  // 259 characters fit the package directory, 260 are refused rather than cut.
  const auto ofLength = [&folder](size_t length) {
    std::string argument = folder.Path() + "\\";
    return argument + std::string(length - argument.size(), 'n');
  };
  for (const Case& c : {Case{folder / "missing\\", false}, Case{folder / "missing", true},
                        Case{folder.Path() + "\\", true}, Case{folder.Path() + "\\\\", true},
                        Case{std::string(300, 'p'), false}, Case{ofLength(259), true},
                        Case{ofLength(260), false}}) {
    SCOPED_TRACE(c.argument);
    core.failures.ClearFailure();
    const PackageSource source = SettlePackageSource(c.argument.c_str());
    ActionPlan plan;
    EXPECT_EQ(BuildPlan(core, source, {PlannedAction::Install, "c:\\vad", "", "", 0}, plan),
              c.accepted);
    EXPECT_EQ(core.failures.HasFailure(), !c.accepted);
  }
}

struct DamageCase {
  const char* name;
  int builtin;       // package whose payload gets a flipped byte, or -1
  int file;          // package file (0 documentation, 1 tutorial), or -1
  uint32_t payload;  // which payload of the file
  const char* text;
};

// The install plan of a fresh fixture product, served from a folder of its own; a test damages
// the fixture's payloads before it plans.
class PlannedInstall : public ::testing::Test {
 protected:
  bool PlanInstall() { return fixture.PlanInstall(core, folder, plan); }

  TestFolder folder;
  Fixture fixture;
  InstallerState core;
  ActionPlan plan;
};

class DamagedPlan : public PlannedInstall, public ::testing::WithParamInterface<DamageCase> {};
class DamagedPlanText : public PlannedInstall {};
class DigestPassStream : public PlannedInstall {};

TEST_P(DamagedPlan, IsRefusedWithTheLoadsTextAndThePayloadNamed) {
  const DamageCase& c = GetParam();
  uint32_t expectedOffset = 0;
  std::string expectedSource;
  if (c.builtin >= 0) {
    expectedOffset = fixture.store_.builtin[c.builtin]->payload;
    fixture.blob_[expectedOffset + 3] ^= 0x40;
    expectedSource = "package " + std::to_string(c.builtin);
  } else {
    TestPackageFile& file = fixture.files_[c.file];
    for (uint32_t i = 0; i < c.payload; ++i) {
      expectedOffset += file.descriptors[i].payloadSize;
    }
    file.bytes[expectedOffset + file.descriptors[c.payload].payloadSize - 1] ^= 0x01;
    expectedSource = file.baseName + ".dat";
  }
  ASSERT_TRUE(PlanInstall());
  PlanFault fault;
  EXPECT_FALSE(CheckPlanPayloads(core, plan, fault));
  EXPECT_STREQ(core.failures.FailureText(), c.text);
  EXPECT_EQ(fault.source, expectedSource);
  EXPECT_EQ(fault.offset, expectedOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, DamagedPlan,
    ::testing::Values(DamageCase{"FirstPackage", 0, -1, 0, "Data checksum error"},
                      DamageCase{"LastProductPackage", 12, -1, 0, "Data checksum error"},
                      DamageCase{"FactoryPresets", 13, -1, 0, "Data checksum error"},
                      DamageCase{"DocumentationFirst", -1, 0, 0, "Data checksum error"},
                      DamageCase{"TutorialLast", -1, 1, 1, "Data checksum error"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamagedPlanText, ACutFileGivesTheReadFailureOfItsLastPayload) {
  TestPackageFile& tutorial = fixture.files_[1];
  tutorial.bytes.pop_back();
  ASSERT_TRUE(PlanInstall());
  PlanFault fault;
  EXPECT_FALSE(CheckPlanPayloads(core, plan, fault));
  const uint32_t offset = tutorial.descriptors[0].payloadSize;
  const std::string text = "Error reading file (pos:" + std::to_string(offset) +
                           " size:" + std::to_string(tutorial.descriptors[1].payloadSize) + ")";
  EXPECT_EQ(core.failures.FailureText(), text);
}

TEST_F(DamagedPlanText, AnUntouchedProductPasses) {
  ASSERT_TRUE(PlanInstall());
  PlanFault fault;
  EXPECT_TRUE(CheckPlanPayloads(core, plan, fault));
  EXPECT_FALSE(core.failures.HasFailure());
}

// The digest pass is long work before the bar appears: the screen is asked to keep its window
// alive through it, after the built-in digests and after every payload of every package file.
TEST(DigestPass, KeepsTheWindowAliveAfterEveryPackageFilePayload) {
  class CountingHooks : public TracingPassHooks {
   public:
    void OnLongWork() override { ++longWork; }
    int longWork = 0;
  };
  TestFolder folder;
  Fixture fixture;
  CountingHooks hooks;
  InstallerState core(hooks);
  ActionPlan plan;
  ASSERT_TRUE(fixture.PlanInstall(core, folder, plan));
  PlanFault fault;
  ASSERT_TRUE(CheckPlanPayloads(core, plan, fault)) << core.failures.FailureText();
  int filePayloads = 0;
  for (const TestPackageFile& file : fixture.files_) {
    filePayloads += static_cast<int>(file.descriptors.size());
  }
  EXPECT_GE(hooks.longWork, 1 + filePayloads);
}

// The digest pass hands its open stream to the apply: what is installed is what was checked,
// even when the file is removed (or replaced) in between, and each file is opened once.
TEST_F(DigestPassStream, TheApplyReadsThroughTheStreamTheDigestPassChecked) {
  ASSERT_TRUE(PlanInstall());
  PlanFault fault;
  ASSERT_TRUE(CheckPlanPayloads(core, plan, fault)) << core.failures.FailureText();
  // Removed as another process would remove it: this one's own rules refuse to delete a file it
  // holds open, as Windows does, which would leave the test nothing to show.
  std::error_code error;
  if (!std::filesystem::remove(folder.HostFile("qvtutor_tess.dat"), error)) {
    GTEST_SKIP() << "this system keeps an open file from being removed";
  }
  const PackageFile& table = fixture.store_.files[static_cast<int>(PackageFileId::Tutorial)];
  step::PackageFileStep& planned = *plan.PackageFiles().back();
  ASSERT_STREQ(planned.baseName, "qvtutor_tess");
  EXPECT_TRUE(
      core.passes.ProcessPackageFile(table, std::move(planned.stream), false, false, false, false))
      << core.failures.FailureText();
  // The kept stream was taken: the next action opens the file again, and finds it gone.
  EXPECT_FALSE(core.passes.ProcessPackageFile(table, false, false, false, false));
  EXPECT_STREQ(core.failures.FailureText(), "File qvtutor_tess couldn't be opened");
}

// What the action did not use is closed when it ends.
TEST_F(DigestPassStream, AStreamNotUsedIsClosedWithTheAction) {
  {
    ActionPlan action;
    ASSERT_TRUE(fixture.PlanInstall(core, folder, action));
    PlanFault fault;
    ASSERT_TRUE(CheckPlanPayloads(core, action, fault)) << core.failures.FailureText();
  }
  const std::string tutorial = folder / "qvtutor_tess.dat";
  // Closed: under Windows the file can be removed now; anywhere, a fresh open finds it gone.
  ASSERT_TRUE(platform::RemoveFile(tutorial.c_str()));
  const PackageFile& table = fixture.store_.files[static_cast<int>(PackageFileId::Tutorial)];
  EXPECT_FALSE(core.passes.ProcessPackageFile(table, false, false, false, false));
  EXPECT_STREQ(core.failures.FailureText(), "File qvtutor_tess couldn't be opened");
}

}  // namespace
}  // namespace tess

/*
 * Checks the byte total a plan sets for the progress bar and the percentage worked out from such
 * counts. The plan tests share one fixture store of made-up totals and create empty .dat files in
 * a temporary folder. They then point the state's package files at that folder and let BuildPlan
 * decide what counts, so the presence of a file matters and its content does not. The percentage
 * tests stand apart and call ProgressPercent with bare pairs of counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "app/ActionPlan.h"
#include "app/PackageSource.h"
#include "app/ProgressTotals.h"
#include "engine/InstallerState.h"
#include "platform/File.h"

namespace tess {
namespace {

// Totals chosen so that every combination gives a different sum.
ProductStore TotalsStore() {
  // Value initialization zeroes every total that is not set below, so an entry counted by mistake
  // shows up only if it has a number here.
  ProductStore store{};
  // The index is the language: 0 goes with the English documentation, 1 with the Spanish.
  store.productTotal[0] = 100000;
  store.productTotal[1] = 200000;
  store.files[static_cast<int>(PackageFileId::DocEnglish)].unpackedTotal = 1000;
  store.files[static_cast<int>(PackageFileId::DocSpanish)].unpackedTotal = 2000;
  store.files[static_cast<int>(PackageFileId::DemoDatabase)].unpackedTotal = 40;
  store.files[static_cast<int>(PackageFileId::Tutorial)].unpackedTotal = 30;
  return store;
}

struct TotalCase {
  int language;
  std::vector<const char*> present;
  uint32_t expected;
};

class ProductTotal : public ::testing::TestWithParam<TotalCase> {};

TEST_P(ProductTotal, CountsTheLanguageAndThePackageFilesPresent) {
  const TotalCase& c = GetParam();
  testing::TestFolder folder;
  for (const char* name : c.present) {
    // The file stays empty: the amount added for it comes from the store's unpackedTotal, not from
    // its size on disk.
    auto file = platform::File::Open((folder / (std::string(name) + ".dat")).c_str(),
                                     platform::OpenMode::WriteBinary);
    ASSERT_TRUE(file && file->Close()) << name;
  }
  // Declared before the state that is given its address, so it is destroyed after it.
  const ProductStore store = TotalsStore();
  InstallerState core;
  core.image.UseProductStore(&store);
  core.packageFiles.SetPackageDirectory((folder.Path() + "\\").c_str());
  // Install and Verify count the same bytes: Verify's bar ends short of 100.
  for (PlannedAction action : {PlannedAction::Install, PlannedAction::Verify}) {
    ActionPlan plan;
    ASSERT_TRUE(BuildPlan(core, PackageSource{}, {action, "c:\\vad", "", "", c.language}, plan));
    EXPECT_EQ(plan.progressTotal, c.expected);
  }
  // An absent package file is left out of the total without being recorded as a failure.
  EXPECT_FALSE(core.failures.HasFailure());
}

// With all four files there, language 0 gives 100000 + 1000 + 30 = 101030 and language 1 gives
// 200000 + 2000 + 30 = 202030. The demo database's 40 is in neither sum, because Install and
// Verify do not count it.
INSTANTIATE_TEST_SUITE_P(
    Files, ProductTotal,
    ::testing::Values(
        TotalCase{0, {}, 100000}, TotalCase{1, {}, 200000},
        TotalCase{0, {kDocEnglishFile, kDocSpanishFile, kTutorialFile, kDemoDatabaseFile}, 101030},
        TotalCase{1, {kDocEnglishFile, kDocSpanishFile, kTutorialFile, kDemoDatabaseFile}, 202030},
        // The other language's documentation never counts.
        TotalCase{1, {kDocEnglishFile}, 200000}, TotalCase{0, {kDocSpanishFile}, 100000},
        TotalCase{0, {kTutorialFile}, 100030}, TotalCase{1, {kDocSpanishFile}, 202000}));

TEST(DemoDatabaseTotal, IsTheWholePackageFile) {
  const ProductStore store = TotalsStore();
  InstallerState core;
  core.image.UseProductStore(&store);
  // No file is created here: the 40 is read from the store alone.
  EXPECT_EQ(DemoDatabaseProgressTotal(core.image.Store()), 40u);
}

// With both documentation files there, the plan takes the language's own.
TEST(DocumentationFile, FollowsTheLanguage) {
  testing::TestFolder folder;
  for (const char* name : {"qvdoc_tess_eng", "qvdoc_tess_spa"}) {
    auto file = platform::File::Open((folder / (std::string(name) + ".dat")).c_str(),
                                     platform::OpenMode::WriteBinary);
    ASSERT_TRUE(file && file->Close()) << name;
  }
  const ProductStore store = TotalsStore();
  InstallerState core;
  core.image.UseProductStore(&store);
  core.packageFiles.SetPackageDirectory((folder.Path() + "\\").c_str());
  for (const auto& [language, expected] :
       {std::pair{0, "qvdoc_tess_eng"}, std::pair{1, "qvdoc_tess_spa"}}) {
    ActionPlan plan;
    ASSERT_TRUE(BuildPlan(core, PackageSource{},
                          {PlannedAction::Install, "c:\\vad", "", "", language}, plan));
    const std::vector<step::PackageFileStep*> files = plan.PackageFiles();
    // Only documentation files exist in the folder, so a second step would mean both languages
    // were taken. The assertion also guards the access to files[0].
    ASSERT_EQ(files.size(), 1u) << language;
    EXPECT_STREQ(files[0]->baseName, expected);
  }
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

struct PercentCase {
  uint32_t done;
  uint32_t total;
  int expected;
};

class Percent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(Percent, IsTruncatedTowardZero) {
  EXPECT_EQ(ProgressPercent(GetParam().done, GetParam().total), GetParam().expected);
}

// Truncation keeps 100 for a finished run: 999 of 1000 is 99.9 and gives 99. If 4294967295 * 100
// wrapped at 32 bits it would leave 4294967196, and a full bar would show 0. A total of zero gives
// 0 instead of dividing by it.
INSTANTIATE_TEST_SUITE_P(Values, Percent,
                         ::testing::Values(PercentCase{0, 1, 0}, PercentCase{1, 1, 100},
                                           PercentCase{999, 1000, 99}, PercentCase{1, 3, 33},
                                           PercentCase{2, 3, 66},
                                           // Near 4 GB the product with 100 must not wrap around.
                                           PercentCase{4294967295u, 4294967295u, 100},
                                           PercentCase{4294967294u, 4294967295u, 99},
                                           PercentCase{2147483648u, 4294967295u, 50},
                                           PercentCase{5, 0, 0}));

}  // namespace
}  // namespace tess

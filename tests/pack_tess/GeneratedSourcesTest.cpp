// The generated sources and the build's bookkeeping: totals that must fit the program's 32-bit
// counters, tables only for the package files a product has, paths the assembler and make read.
#include <gtest/gtest.h>

#include <string>

#include "DepFile.h"
#include "GeneratedSources.h"
#include "Hex.h"

namespace tess::pack {
namespace {

// Feeds small handmade indexes and manifests to the code that adds up totals and writes sources,
// hex text and the dependency file, then looks for exact pieces in the results. Package n gets the
// size builtinSize + n, so counting one package in place of another changes the sum. The totals
// are computed first and passed on to MakeSources.
PackageIndex IndexWithSizes(uint32_t builtinSize) {
  PackageIndex index;
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    index.builtin[n].descriptor.unpackedSize = builtinSize + n;
  }
  return index;
}

// The returned reference points into sources, which must outlive it. A missing name records a
// failure and yields a static empty string, so the caller still holds a valid reference.
const std::string& SourceNamed(const std::vector<SourceFile>& sources, const std::string& name) {
  for (const auto& source : sources) {
    if (source.first == name) {
      return source.second;
    }
  }
  static const std::string none;
  ADD_FAILURE() << name << " not generated";
  return none;
}

TEST(ComputeTotalsTest, AddsPackagesZeroToThirteenAndTheLanguagePackage) {
  PackageIndex index = IndexWithSizes(1000);
  index.files[3] = std::vector<IndexedPayload>(2);
  (*index.files[3])[0].descriptor.unpackedSize = 7;
  (*index.files[3])[1].descriptor.unpackedSize = 9;
  ProductTotals totals;
  std::string error;
  ASSERT_TRUE(ComputeTotals(index, totals, error)) << error;
  // 14000 + 91 = 14091, which makes the two totals 15105 and 15106.
  const uint32_t common = 14 * 1000 + (13 * 14) / 2;  // packages 0..13
  EXPECT_EQ(totals.product[0], common + 1014);
  EXPECT_EQ(totals.product[1], common + 1015);
  EXPECT_EQ(totals.files[3], 16u);
  // A package file the product does not have counts as zero.
  EXPECT_EQ(totals.files[0], 0u);
}

TEST(ComputeTotalsTest, RefusesTotalsAboveThirtyTwoBits) {
  ProductTotals totals;
  std::string error;
  // The fourteen common packages alone come to over 5,600,000,000, above the 32-bit limit of
  // 4,294,967,295.
  EXPECT_FALSE(ComputeTotals(IndexWithSizes(400000000), totals, error));
  EXPECT_NE(error.find("32-bit"), std::string::npos) << error;

  PackageIndex index = IndexWithSizes(1);
  // Either size fits in 32 bits, but the sum is 0x100000010 and would wrap to 0x10. The builtin
  // sizes are tiny here, so the error has to name the package file.
  index.files[2] = std::vector<IndexedPayload>(2);
  (*index.files[2])[0].descriptor.unpackedSize = 0xFFFFFFF0u;
  (*index.files[2])[1].descriptor.unpackedSize = 0x20u;
  EXPECT_FALSE(ComputeTotals(index, totals, error));
  EXPECT_NE(error.find("qvdemodb_tess"), std::string::npos) << error;
}

TEST(MakeSourcesTest, TablesOnlyForThePackageFilesOfTheProduct) {
  PackageIndex index = IndexWithSizes(10);
  index.files[1] = std::vector<IndexedPayload>(3);
  ProductTotals totals;
  std::string error;
  ASSERT_TRUE(ComputeTotals(index, totals, error));
  const auto sources = MakeSources(index, totals, 4096, "/b/builtin_payloads.bin", true);
  const std::string& tables = SourceNamed(sources, "package_file_tables.cpp");
  EXPECT_NE(tables.find("kFileTable1[3]"), std::string::npos);
  EXPECT_EQ(tables.find("kFileTable0["), std::string::npos);
  const std::string& store = SourceNamed(sources, "product_store.cpp");
  EXPECT_NE(store.find("{\"qvdoc_tess_spa\", product::kFileTable1, 3u, 0u}"), std::string::npos);
  EXPECT_NE(store.find("{\"qvdoc_tess_eng\", nullptr, 0u, 0u}"), std::string::npos);
  EXPECT_NE(store.find("4096u"), std::string::npos);
  EXPECT_NE(store.find("kPackage0HasStamp}"), std::string::npos) << store;
}

TEST(MakeSourcesTest, AssemblerQuotesTheBlobPath) {
  const PackageIndex index = IndexWithSizes(10);
  const ProductTotals totals;
  const auto sources =
      MakeSources(index, totals, 8, "/build dir/a\"b\\c/builtin_payloads.bin", false);
  EXPECT_NE(SourceNamed(sources, "product_store.cpp").find("kPackage0HasNoStamp}"),
            std::string::npos);
  const std::string& assembler = SourceNamed(sources, "builtin_payloads.S");
  EXPECT_NE(assembler.find(".incbin \"/build dir/a\\\"b\\\\c/builtin_payloads.bin\""),
            std::string::npos)
      << assembler;
  EXPECT_NE(assembler.find(".size BLOB, 8"), std::string::npos);
}

TEST(HexTest, RoundTripsAndRefusesMalformedText) {
  const uint8_t bytes[4] = {0x00, 0x9f, 0xa0, 0xff};
  EXPECT_EQ(ToHex(bytes, 4), "009fa0ff");
  uint8_t back[4] = {};
  // Reading accepts capital digits too, although ToHex writes small ones.
  EXPECT_TRUE(FromHex("009FA0ff", back, 4));
  EXPECT_EQ(std::string(back, back + 4), std::string(bytes, bytes + 4));
  // One digit short, one too many, a letter outside the hex digits, and a leading blank that the
  // standard number parsers would skip.
  for (const char* bad : {"009fa0f", "009fa0fff", "009fa0fg", " 09fa0ff"}) {
    EXPECT_FALSE(FromHex(bad, back, 4)) << bad;
  }
}

TEST(DepFileTest, EscapesWhatMakeWouldSplit) {
  Manifest manifest;
  ManifestEntry entry;
  entry.source = "/p/my files/a#1.txt";
  manifest.builtin[0].push_back(entry);
  manifest.folders.push_back("/p/my files");
  const std::string text = DepFileText("/out/packages.json", "/p/manifest.json", manifest);
  // The target comes first; on Windows every path gains its drive.
  EXPECT_LT(text.find("/out/packages.json: \\\n"), 3u) << text;
  // Make would split the path at a bare blank and take a bare # as the start of a comment.
  EXPECT_NE(text.find("/p/my\\ files/a\\#1.txt"), std::string::npos) << text;
  // The manifest is listed as well, so editing it alone causes a rebuild.
  EXPECT_NE(text.find("/p/manifest.json"), std::string::npos);
}

}  // namespace
}  // namespace tess::pack

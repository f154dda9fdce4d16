// The product compiled into the program: the generated descriptors, the blob the assembler
// embedded and the totals must agree, and the program's own decoder must open every package.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/FailureLog.h"
#include "core/PassHooks.h"
#include "package/PackageImage.h"
#include "product/BuiltinProduct.h"

namespace tess {
namespace {

// The package layer alone, as pack_tess links it.
struct DecodedProduct {
  FailureLog failures;
  TracingPassHooks hooks;
  PackageImage image{failures, hooks};
};

class BuiltinProductTest : public ::testing::Test {
 protected:
  BuiltinProductTest() { core.image.UseProductStore(&store); }
  const ProductStore& store = BuiltinProduct();
  DecodedProduct core;
};

TEST_F(BuiltinProductTest, DescriptorsAreSeparateAlignedRecordsInsideTheBlob) {
  ASSERT_NE(store.payloads, nullptr);
  std::set<const PackageDescriptor*> seen;
  for (const PackageDescriptor* d : store.builtin) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 8, 0u);
    // The cipher works on blocks of 8 bytes, so a payload is a whole number of them.
    EXPECT_EQ(d->payloadSize % 8, 0u);
    // The sum is made in 64 bits, so a large offset plus size cannot wrap round and seem to lie
    // inside the blob.
    EXPECT_LE(uint64_t{d->payload} + d->payloadSize, store.payloadsSize);
    seen.insert(d);
  }
  // The set drops repeated pointers, so two packages sharing one descriptor would give fewer than
  // 16.
  EXPECT_EQ(seen.size(), 16u);
}

TEST_F(BuiltinProductTest, EveryBuiltinPackageDecodes) {
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(core.image.LoadPackage(store.builtin[n])) << core.failures.FailureText();
    EXPECT_GT(core.image.EntryCount(), 0);
    EXPECT_EQ(core.image.ContentLength(), store.builtin[n]->unpackedSize);
  }
}

// The sample's package 0 holds qvb.exe, the build stamp's record, and its store says so.
TEST_F(BuiltinProductTest, SaysPackage0HoldsTheStampRecord) {
  EXPECT_EQ(store.package0Stamp, kPackage0HasStamp);
}

TEST_F(BuiltinProductTest, TotalsAreTheUnpackedSizes) {
  // Summed in 64 bits so that a total which had wrapped at 32 bits would differ from it.
  uint64_t common = 0;
  for (int n = 0; n <= 13; ++n) {
    common += store.builtin[n]->unpackedSize;
  }
  // Each total counts only one language package: 14 goes into total 0 and 15 into total 1.
  EXPECT_EQ(store.productTotal[0], common + store.builtin[14]->unpackedSize);
  EXPECT_EQ(store.productTotal[1], common + store.builtin[15]->unpackedSize);
  // The order must be that of the PackageFileId values, because the loop index is cast to that
  // type.
  const char* names[] = {"qvdoc_tess_eng", "qvdoc_tess_spa", "qvdemodb_tess", "qvtutor_tess"};
  for (int f = 0; f < kPackageFileCount; ++f) {
    const PackageFile& file = store.File(static_cast<PackageFileId>(f));
    EXPECT_STREQ(file.baseName, names[f]);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < file.count; ++i) {
      // Descriptors of a package file carry no offset; the place of a payload follows from the
      // sizes of those before it.
      EXPECT_EQ(file.descriptors[i].payload, 0u);
      sum += file.descriptors[i].unpackedSize;
    }
    EXPECT_EQ(file.unpackedTotal, sum) << names[f];
    // A product without this package file has a null table and a count of zero, and one may not
    // occur without the other.
    EXPECT_EQ(file.count == 0, file.descriptors == nullptr) << names[f];
  }
}

#ifdef TESS_SAMPLE_PRODUCT

// The name is held as a string of its own, so an entry stays usable after the core loads another
// package.
struct Entry {
  std::string name;
  uint32_t size;
  uint32_t time;
  uint8_t slot;
};

std::vector<Entry> Entries(DecodedProduct& core) {
  std::vector<Entry> entries;
  for (int32_t i = 0; i < core.image.EntryCount(); ++i) {
    const std::optional<EntryView> entry = core.image.GetEntry(i);
    EXPECT_TRUE(entry);
    if (entry) {
      entries.push_back({std::string(entry->name), static_cast<uint32_t>(entry->bytes.size()),
                         entry->time, entry->slot});
    }
  }
  return entries;
}

TEST_F(BuiltinProductTest, SampleCarriesTheBuildDateAndTheComponent) {
  ASSERT_TRUE(core.image.LoadPackage(store.builtin[0])) << core.failures.FailureText();
  const std::optional<EntryView> program = core.image.FindEntry("QVB.EXE");
  ASSERT_TRUE(program);
  EXPECT_EQ(program->time, 1699963200u);  // 2023-11-14 12:00:00 UTC
  EXPECT_EQ(program->slot, 1);
  const std::optional<EntryView> component = core.image.FindEntry("zylrend.ax");
  ASSERT_TRUE(component);
  EXPECT_EQ(component->slot, 1);
  EXPECT_GT(component->bytes.size(), 0u);
}

TEST_F(BuiltinProductTest, SampleProductPackagesCoverTheWholeLayout) {
  std::set<int> slots;
  bool emptyFile = false;
  bool slotZero = false;
  bool longName = false;
  bool subdirectory = false;
  for (int n = 0; n <= 12; ++n) {
    ASSERT_TRUE(core.image.LoadPackage(store.builtin[n])) << core.failures.FailureText();
    for (const Entry& e : Entries(core)) {
      slots.insert(e.slot);
      emptyFile |= e.size == 0;
      slotZero |= e.slot == 0;
      longName |= e.name.size() == 128;
      subdirectory |= e.name.find('\\') != std::string::npos;
    }
  }
  for (int slot = 1; slot <= 32; ++slot) {
    EXPECT_TRUE(slots.count(slot)) << "no file for slot " << slot;
  }
  EXPECT_TRUE(emptyFile);
  EXPECT_TRUE(slotZero);
  EXPECT_TRUE(longName);
  EXPECT_TRUE(subdirectory);
  // Random firmware images do not compress: that package is stored.
  EXPECT_LT(store.builtin[12]->payloadSize - store.builtin[12]->unpackedSize, 16u);
}

TEST_F(BuiltinProductTest, SampleAnatomyDeckPackagesDifferByLanguage) {
  const char* presets[] = {"anatreg3.cnf", "anatrel3.cnf", "scstdc.cnf",
                           "scstds.cnf",   "sctera.cnf",   "sctrain.cnf"};
  uint32_t englishSizes[6] = {};
  for (int package : {14, 15}) {
    ASSERT_TRUE(core.image.LoadPackage(store.builtin[package])) << core.failures.FailureText();
    for (int i = 0; i < 6; ++i) {
      const std::optional<EntryView> entry = core.image.FindEntry(presets[i]);
      ASSERT_TRUE(entry) << presets[i];
      EXPECT_EQ(entry->slot, 1);
      const uint32_t size = static_cast<uint32_t>(entry->bytes.size());
      if (package == 14) {
        englishSizes[i] = size;
      } else {
        EXPECT_NE(size, englishSizes[i]) << presets[i];
      }
    }
  }
  ASSERT_TRUE(core.image.LoadPackage(store.builtin[13])) << core.failures.FailureText();
  EXPECT_FALSE(core.image.FindEntry("stygrab1.cnf"));
}

TEST_F(BuiltinProductTest, SamplePackageFilesHaveSeveralPayloads) {
  for (int f = 0; f < kPackageFileCount; ++f) {
    // With three or more payloads, each file has at least one that lies between two others.
    EXPECT_GE(store.File(static_cast<PackageFileId>(f)).count, 3u) << f;
  }
}

#endif  // TESS_SAMPLE_PRODUCT

}  // namespace
}  // namespace tess

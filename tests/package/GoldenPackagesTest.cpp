// The golden package files of tests/package/golden, read as the installer reads a package file:
// the good one decodes into its entries, and each damaged one stops at its payload with exactly
// the failure text its row states. The files are made by golden/make_golden.py and checked
// there with independent readers; see golden/README.md.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ImageState.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace tess {
namespace {

const std::string kGoldenDir = TESS_GOLDEN_DIR;

struct GoldenPackage {
  std::string file;
  std::vector<PackageDescriptor> descriptors;  // in payload order, back to back in the file
};

struct Expected {
  const char* name;
  int failingPayload;  // -1: every payload decodes
  const char* failureText;
};

// The failure text of each case, the installer's own. A case of descriptors.txt missing here,
// or one here missing there, fails the test.
const Expected kExpected[] = {
    {"good", -1, ""},
    {"digest_mismatch", 1, "Data checksum error"},
    {"truncated_file", 2, "Error reading file (pos:296 size:56)"},
    {"offset_beyond_file", 3, "Error reading file (pos:352 size:56)"},
    {"wrong_key", 0, "Data decoding error"},
    {"truncated_payload", 0, "Data decoding error"},
    {"length_beyond_payload", 0, "Data decoding error"},
    {"padding_too_long", 0, "Data decoding error"},
    {"bad_bzip2", 0, "Data uncompression error"},
    {"unpacked_size_mismatch", 0, "Data uncompression error"},
    {"record_overrun", 0, "Data validation error"},
    {"device_name", 0, "Data validation error"},
    {"path_escape", 0, "Data validation error"},
};

struct Entry {
  std::string name;
  uint32_t size;
  uint32_t time;
  unsigned slot;
  std::string start;  // the first bytes of the file
};

// What good.dat holds, one entry a payload.
const Entry kGoodEntries[] = {
    {"tutor\\intro.txt", 342, 1700000000, 3, "Welcome to the tutorial."},
    {"tutor\\steps.txt", 312, 1700000060, 3, "step 1: open the study"},
    {"tutor\\mark.bin", 24, 1700000120, 4, "\x13\x5c\xa5\xee"},
};

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FromHex(const std::string& hex, uint8_t* out, size_t length) {
  if (hex.size() != length * 2) {
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    out[i] = static_cast<uint8_t>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
  }
  return true;
}

// descriptors.txt: "case file payloadSize digest key iv unpackedSize", one line a payload.
std::map<std::string, GoldenPackage> ReadDescriptors() {
  std::map<std::string, GoldenPackage> packages;
  std::istringstream lines(ReadHostFile(kGoldenDir + "/descriptors.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::string name, file, digest, key, iv;
    PackageDescriptor d{};
    fields >> name >> file >> d.payloadSize >> digest >> key >> iv >> d.unpackedSize;
    EXPECT_TRUE(fields && FromHex(digest, d.digest, sizeof d.digest) &&
                FromHex(key, d.key, sizeof d.key) && FromHex(iv, d.iv, sizeof d.iv))
        << line;
    GoldenPackage& package = packages[name];
    package.file = file;
    package.descriptors.push_back(d);
  }
  return packages;
}

// The case's file becomes the tutorial package file of a package directory on drive c:, where
// the installer opens it as it opens any package file.
class GoldenPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MakeDirectory(dir_.substr(0, dir_.size() - 1).c_str());
    ASSERT_TRUE(platform::IsDirectory(dir_.substr(0, dir_.size() - 1).c_str()));
    packages_ = ReadDescriptors();
    ASSERT_FALSE(packages_.empty()) << "no descriptors in " << kGoldenDir;
  }
  void TearDown() override {
    platform::RemoveFile((dir_ + "qvtutor_tess.dat").c_str());
    platform::RemoveDirectory(dir_.substr(0, dir_.size() - 1).c_str());
  }

  bool Install(const GoldenPackage& package) {
    const std::string bytes = ReadHostFile(kGoldenDir + "/" + package.file);
    auto file =
        platform::File::Open((dir_ + "qvtutor_tess.dat").c_str(), platform::OpenMode::WriteBinary);
    return !bytes.empty() && file && file->Write(bytes.data(), bytes.size()) == bytes.size() &&
           file->Close();
  }

  const std::string dir_ = "c:\\golden_test\\";
  std::map<std::string, GoldenPackage> packages_;
};

TEST_F(GoldenPackages, EveryCaseGivesItsFailureText) {
  for (const Expected& expected : kExpected) {
    SCOPED_TRACE(expected.name);
    const auto found = packages_.find(expected.name);
    ASSERT_NE(found, packages_.end()) << "not in descriptors.txt";
    ASSERT_TRUE(Install(found->second));
    testing::ImageState core;
    core.packageFiles.SetPackageDirectory(dir_.c_str());
    auto file = core.packageFiles.OpenPackageFile("qvtutor_tess");
    ASSERT_TRUE(file);
    uint32_t offset = 0;
    int failed = -1;
    const std::vector<PackageDescriptor>& descriptors = found->second.descriptors;
    for (size_t i = 0; i < descriptors.size() && failed < 0; ++i) {
      const PackageDescriptor& d = descriptors[i];
      if (!core.image.LoadPackageChunk(file.get(), offset, d.payloadSize, d.digest, d.key, d.iv,
                                       d.unpackedSize)) {
        failed = static_cast<int>(i);
        EXPECT_EQ(core.image.EntryCount(), 0);
      }
      offset += d.payloadSize;
    }
    EXPECT_EQ(failed, expected.failingPayload);
    EXPECT_STREQ(core.failures.FailureText(), expected.failureText);
    file->Close();
  }
  for (const auto& [name, package] : packages_) {
    bool listed = false;
    for (const Expected& expected : kExpected) {
      listed = listed || name == expected.name;
    }
    EXPECT_TRUE(listed) << name << " has no expected failure text";
  }
}

TEST_F(GoldenPackages, TheGoodFileListsItsEntries) {
  const auto good = packages_.find("good");
  ASSERT_NE(good, packages_.end());
  ASSERT_EQ(good->second.descriptors.size(), std::size(kGoodEntries));
  ASSERT_TRUE(Install(good->second));
  testing::ImageState core;
  core.packageFiles.SetPackageDirectory(dir_.c_str());
  auto file = core.packageFiles.OpenPackageFile("qvtutor_tess");
  ASSERT_TRUE(file);
  uint32_t offset = 0;
  for (size_t i = 0; i < std::size(kGoodEntries); ++i) {
    const PackageDescriptor& d = good->second.descriptors[i];
    ASSERT_TRUE(core.image.LoadPackageChunk(file.get(), offset, d.payloadSize, d.digest, d.key,
                                            d.iv, d.unpackedSize))
        << i << ": " << core.failures.FailureText();
    offset += d.payloadSize;
    ASSERT_EQ(core.image.EntryCount(), 1);
    const std::optional<EntryView> entry = core.image.GetEntry(0);
    ASSERT_TRUE(entry);
    const Entry& want = kGoodEntries[i];
    EXPECT_EQ(entry->name, want.name);
    EXPECT_EQ(entry->bytes.size(), want.size);
    EXPECT_EQ(entry->time, want.time);
    EXPECT_EQ(entry->slot, want.slot);
    ASSERT_GE(entry->bytes.size(), want.start.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry->bytes.data()), want.start.size()),
              want.start);
  }
  EXPECT_FALSE(core.failures.HasFailure());
  file->Close();
}

}  // namespace
}  // namespace tess

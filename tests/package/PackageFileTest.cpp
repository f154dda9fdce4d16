/*
 * Writes package files to disk and loads their payloads through an InstallerState, checking what
 * the image holds and which failure text is left. The fixture encodes three payloads, joins them
 * back to back and keeps the offset of each, and tests then write those bytes whole, lengthened,
 * cut or with one bit changed. A file has to be on disk and its directory set before it is opened
 * by name; each payload is then loaded by offset and descriptor. The last tests cover how the
 * directory string is turned into the place searched.
 */
#include <gtest/gtest.h>

#include <string>

#include "DiskFiles.h"
#include "RecordingCore.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "engine/InstallerState.h"
#include "platform/File.h"
#include "platform/Process.h"

namespace tess {
namespace {

using testing::Bytes;

// The directory of the running test program, as the program sees it ("z:\...\" on Linux).
std::string ProgramDirectory() {
  const std::string program = platform::ProgramPath();
  // The last separator is kept, so a file name can be appended directly. Without any separator
  // npos + 1 wraps to 0 and the result is empty.
  return program.substr(0, program.find_last_of("\\/") + 1);
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  auto file = platform::File::Open(path.c_str(), platform::OpenMode::WriteBinary);
  // Close is part of the result, so an error that shows only when the file is closed also counts
  // as a failed write.
  return file && file->Write(bytes.data(), bytes.size()) == bytes.size() && file->Close();
}

// A package file of three payloads in a folder of its own.
class PackageFile : public ::testing::Test {
 protected:
  // Payload i holds i + 1 records, and its first one is named after i, so a test can tell from the
  // count and the name which payload the image holds.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      std::vector<testing::TestEntry> records = testing::TextEntries(i + 1);
      records[0].name = "payload" + std::to_string(i) + ".txt";
      payloads_.push_back(testing::Encode(testing::ContentOf(records)));
      // Taken before the bytes are appended: payload 0 starts at 0, payload 1 at the size of
      // payload 0.
      offsets_.push_back(static_cast<uint32_t>(file_.size()));
      file_.insert(file_.end(), payloads_.back().bytes.begin(), payloads_.back().bytes.end());
    }
  }

  // `bytes` as the package file, opened by `core` from the folder; null when it cannot be.
  std::unique_ptr<platform::File> WriteAndOpen(InstallerState& core, const Bytes& bytes) {
    if (!WriteFile(path_, bytes)) {
      return nullptr;
    }
    core.packageFiles.SetPackageDirectory(dir_.c_str());
    return core.packageFiles.OpenPackageFile("qvtutor_tess");
  }

  // The descriptor is the one made when the payload was encoded, so bytes damaged afterwards are
  // still checked against the digest of the intact ones.
  bool Load(InstallerState& core, platform::File* file, int i) {
    const PackageDescriptor& d = payloads_[i].descriptor;
    return core.image.LoadPackageChunk(file, offsets_[i], d.payloadSize, d.digest, d.key, d.iv,
                                       d.unpackedSize);
  }

  // The order of these three matters: members are initialized as declared, and dir_ needs folder_
  // while path_ needs dir_.
  testing::TestFolder folder_;
  const std::string dir_ = folder_.Path() + "\\";
  const std::string path_ = dir_ + "qvtutor_tess.dat";
  Bytes file_;
  std::vector<testing::Payload> payloads_;
  std::vector<uint32_t> offsets_;
};

TEST_F(PackageFile, PayloadsLoadOneAfterAnother) {
  Bytes longer = file_;
  longer.insert(longer.end(), 100, 0x5A);  // bytes after the last payload are never read
  ASSERT_TRUE(WriteFile(path_, longer));
  InstallerState core;
  core.packageFiles.SetPackageDirectory(dir_.c_str());
  ASSERT_TRUE(core.packageFiles.PackageFileExists("qvtutor_tess"));
  auto file = core.packageFiles.OpenPackageFile("qvtutor_tess");
  ASSERT_TRUE(file);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Load(core, file.get(), i)) << i << ": " << core.failures.FailureText();
    // A load replaces the content of the one before: the counts run 1, 2, 3, not 1, 3, 6.
    EXPECT_EQ(core.image.EntryCount(), i + 1);
    const std::optional<EntryView> entry = core.image.GetEntry(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "payload" + std::to_string(i) + ".txt");
  }
  EXPECT_FALSE(core.failures.HasFailure());
}

TEST_F(PackageFile, OneByteShortFailsAtTheLastPayload) {
  Bytes shorter = file_;
  shorter.pop_back();
  InstallerState core;
  auto file = WriteAndOpen(core, shorter);
  ASSERT_TRUE(file);
  EXPECT_TRUE(Load(core, file.get(), 0));
  EXPECT_TRUE(Load(core, file.get(), 1));
  EXPECT_FALSE(Load(core, file.get(), 2));
  // The text gives the payload's offset and its full size, not the number of bytes that were still
  // there.
  const std::string expected = "Error reading file (pos:" + std::to_string(offsets_[2]) +
                               " size:" + std::to_string(payloads_[2].descriptor.payloadSize) + ")";
  EXPECT_EQ(core.failures.FailureText(), expected);
  // The failed load also leaves nothing of payload 1, which was loaded just before.
  EXPECT_EQ(core.image.EntryCount(), 0);
}

TEST_F(PackageFile, CorruptedPayloadFailsAloneWithTheChecksumText) {
  Bytes corrupted = file_;
  // Flipping a bit keeps the length, so the read succeeds and only the digest can reveal the
  // change.
  corrupted[offsets_[1] + 5] ^= 0x01;
  InstallerState core;
  auto file = WriteAndOpen(core, corrupted);
  ASSERT_TRUE(file);
  EXPECT_TRUE(Load(core, file.get(), 0));
  EXPECT_FALSE(Load(core, file.get(), 1));
  EXPECT_STREQ(core.failures.FailureText(), "Data checksum error");
  EXPECT_EQ(core.image.EntryCount(), 0);
  EXPECT_TRUE(Load(core, file.get(), 2)) << "the stream is still usable";
}

TEST_F(PackageFile, ReadErrorHookMaySkipThePayload) {
  testing::RecordingCore core;
  core.goOnAfterReadError = true;
  // The file ends where payload 1 would start, so only payload 0 can be read.
  auto file = WriteAndOpen(core.state, Bytes(file_.begin(), file_.begin() + offsets_[1]));
  ASSERT_TRUE(file);
  // The load counts as successful because the hook chose to go on, yet the image is left empty and
  // the read error text stays recorded.
  EXPECT_TRUE(Load(core.state, file.get(), 1));
  EXPECT_EQ(core.readErrors, 1);
  EXPECT_EQ(core.state.image.EntryCount(), 0);
  EXPECT_EQ(core.state.image.Content().Length(), 0u);
  EXPECT_EQ(std::string(core.state.failures.FailureText()).rfind("Error reading file (pos:", 0),
            0u);
  // An earlier payload is still readable from the same stream, and a later one skipped too.
  EXPECT_TRUE(Load(core.state, file.get(), 0));
  EXPECT_EQ(core.state.image.EntryCount(), 1);
  EXPECT_TRUE(Load(core.state, file.get(), 2));
  EXPECT_EQ(core.readErrors, 2);
}

TEST_F(PackageFile, StreamAndSizeFailures) {
  ASSERT_TRUE(WriteFile(path_, file_));
  InstallerState core;
  const PackageDescriptor& d = payloads_[0].descriptor;
  EXPECT_FALSE(core.image.LoadPackageChunk(nullptr, 0, d.payloadSize, d.digest, d.key, d.iv,
                                           d.unpackedSize));
  EXPECT_STREQ(core.failures.FailureText(), "Invalid stream");

  core.packageFiles.SetPackageDirectory(dir_.c_str());
  auto file = core.packageFiles.OpenPackageFile("qvtutor_tess");
  ASSERT_TRUE(file);
  EXPECT_FALSE(
      core.image.LoadPackageChunk(file.get(), 0, 0, d.digest, d.key, d.iv, d.unpackedSize));
  // The first failure was never cleared from this core, so from here on the latest message is
  // compared.
  EXPECT_STREQ(core.failures.LastMessage(), "Not enough memory");
  // The right bytes under another payload's digest.
  EXPECT_FALSE(core.image.LoadPackageChunk(file.get(), offsets_[1],
                                           payloads_[1].descriptor.payloadSize, d.digest, d.key,
                                           d.iv, d.unpackedSize));
  EXPECT_STREQ(core.failures.LastMessage(), "Data checksum error");
  // 0xFFFFFF00 is 4294967040, and 64 more still fits in 32 bits. The text must show the position
  // unsigned; as a signed number it would be -256.
  EXPECT_FALSE(core.image.LoadPackageChunk(file.get(), 0xFFFFFF00u, 64, d.digest, d.key, d.iv,
                                           d.unpackedSize));
  EXPECT_STREQ(core.failures.LastMessage(), "Error reading file (pos:4294967040 size:64)");
}

TEST_F(PackageFile, MissingFile) {
  InstallerState core;
  core.packageFiles.SetPackageDirectory(dir_.c_str());
  EXPECT_FALSE(core.packageFiles.PackageFileExists("qvtutor_tess"));
  // Asking whether the file exists records no failure; only the attempt to open it does.
  EXPECT_FALSE(core.failures.HasFailure());
  EXPECT_FALSE(core.packageFiles.OpenPackageFile("qvtutor_tess"));
  EXPECT_STREQ(core.failures.FailureText(), "File qvtutor_tess couldn't be opened");
}

TEST_F(PackageFile, DirectoryWithoutFinalSeparatorSelectsItsParent) {
  ASSERT_TRUE(WriteFile(path_, file_));
  InstallerState core;
  // Whatever follows the last separator is dropped when the file is looked for, so without a final
  // one the folder's own name is lost. Either slash counts as a separator.
  const std::string withoutSeparator = dir_.substr(0, dir_.size() - 1);
  core.packageFiles.SetPackageDirectory(withoutSeparator.c_str());
  EXPECT_FALSE(core.packageFiles.PackageFileExists("qvtutor_tess"));
  core.packageFiles.SetPackageDirectory((withoutSeparator + "/").c_str());
  EXPECT_TRUE(core.packageFiles.PackageFileExists("qvtutor_tess"));
  core.packageFiles.SetPackageDirectory((dir_ + "setup_tess.exe").c_str());
  EXPECT_TRUE(core.packageFiles.PackageFileExists("qvtutor_tess"))
      << "a file name in the directory";
}

// The build puts pkgfile_beside.dat beside the test program.
TEST_F(PackageFile, EmptyDirectoryMeansBesideTheProgram) {
  InstallerState core;
  EXPECT_TRUE(core.packageFiles.PackageFileExists("pkgfile_beside"));
  core.packageFiles.SetPackageDirectory(dir_.c_str());
  EXPECT_FALSE(core.packageFiles.PackageFileExists("pkgfile_beside"));
  // A null directory goes back to the program's own, undoing the one set before.
  core.packageFiles.SetPackageDirectory(nullptr);
  EXPECT_TRUE(core.packageFiles.PackageFileExists("pkgfile_beside")) << ProgramDirectory();
}

TEST(PackageDirectory, CutTo259AndNeverJoinedPastTheBuffer) {
  InstallerState core;
  const std::string longPath = "c:\\" + std::string(300, 'p');
  core.packageFiles.SetPackageDirectory(longPath.c_str());
  // The string has 303 characters and keeps its first 259; the part after the last separator is
  // still there when it is read back.
  EXPECT_EQ(std::string(core.packageFiles.PackageDirectory()), longPath.substr(0, 259));

  // A directory that leaves no room for the file's name.
  const std::string deep = "c:\\" + std::string(250, 'd') + "\\";
  // This directory has 254 characters and is stored whole, but with the 16 of "qvtutor_tess.dat"
  // the path would need 270. The file then counts as missing.
  core.packageFiles.SetPackageDirectory(deep.c_str());
  EXPECT_FALSE(core.packageFiles.PackageFileExists("qvtutor_tess"));
  EXPECT_FALSE(core.failures.HasFailure());
  EXPECT_FALSE(core.packageFiles.OpenPackageFile("qvtutor_tess"));
  EXPECT_STREQ(core.failures.FailureText(), "File qvtutor_tess couldn't be opened");
}

}  // namespace
}  // namespace tess

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ImageState.h"
#include "TestFolder.h"
#include "TestPackage.h"
#include "package/LittleEndian.h"

namespace tess {
namespace {

using testing::Bytes;

int32_t Validate(const Bytes& content) {
  testing::ImageState core;
  const bool ok = core.image.LoadRawContent(content.data(), static_cast<uint32_t>(content.size()));
  EXPECT_EQ(ok, core.image.EntryCount() > 0);
  return ok ? core.image.EntryCount() : -1;
}

// A record header announcing `fileBytes` bytes after the name, without those bytes.
Bytes Header(const std::string& name, uint32_t fileBytes) {
  Bytes r(10 + name.size(), 0);
  StoreLe32(r.data(), static_cast<uint32_t>(r.size()) + fileBytes);
  std::copy(name.begin(), name.end(), r.begin() + 9);
  return r;
}

TEST(ContentValidation, SizeLimits) {
  EXPECT_EQ(Validate(Bytes()), -1);
  EXPECT_EQ(Validate(Bytes(10, 0)), -1);
  EXPECT_EQ(Validate(Bytes{10, 0, 0, 0, 0, 0, 0, 0, 0, 'a'}), -1) << "10 bytes";
  EXPECT_EQ(Validate(testing::ContentOf({{"a", ""}})), 1) << "11 bytes: the smallest content";
  EXPECT_EQ(Validate(testing::ContentOf({{std::string(128, 'n'), "x"}})), 1);
  EXPECT_EQ(Validate(testing::ContentOf({{std::string(129, 'n'), "x"}})), -1);
  EXPECT_EQ(Validate(testing::ContentOf({{"a", "1"}, {"", "x"}, {"c", "3"}})), -1);
  EXPECT_EQ(Validate(testing::ContentOf({{"a", "1"}, {"b", ""}, {"c", "3"}})), 3);
}

TEST(ContentValidation, RecordBoundaries) {
  const Bytes good = testing::ContentOf({{"one.txt", "first"}, {"two.txt", "second"}});
  ASSERT_EQ(Validate(good), 2);
  Bytes shorter = good;
  shorter.pop_back();
  EXPECT_EQ(Validate(shorter), -1) << "last record ends a byte after the content";
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_EQ(Validate(longer), -1) << "a byte left after the last record";

  // Record lengths shorter than header and name wrap around to a huge file size.
  for (uint32_t length : {0u, 1u, 9u, 10u, 10u + 6u}) {
    Bytes r = testing::ContentOf({{"abcdefg", "data"}});
    StoreLe32(r.data(), length);
    EXPECT_EQ(Validate(r), -1) << "record length " << length;
  }
  Bytes unterminated = testing::ContentOf({{"name", ""}});
  unterminated.back() = 'x';  // the NUL is the content's last byte
  EXPECT_EQ(Validate(unterminated), -1);
}

// 100,000,000 bytes is the largest file; one more is refused before the record's end is
// considered, so the header alone shows the limit. The largest file is also accepted whole.
TEST(ContentValidation, FileSizeLimit) {
  const Bytes tooLarge = Header("big.bin", 100000001);
  EXPECT_EQ(Validate(tooLarge), -1);

  Bytes largest = Header("big.bin", 100000000);
  largest.resize(largest.size() + 100000000, 0x11);
  EXPECT_EQ(Validate(largest), 1);
}

struct NameCase {
  const char* name;
  bool valid;
};

TEST(ContentValidation, NamesStayInsideTheirDestination) {
  const NameCase cases[] = {
      {"file.txt", true},      {"sub\\dir\\file.txt", true},
      {"..name", true},        {"a..b", true},
      {".profile", true},      {"name.", false},
      {"c:file", false},       {"c:\\vad\\x", false},
      {"a:b", false},          {"file.txt:stream", false},
      {"\\root.txt", false},   {"..\\up.txt", false},
      {"a\\..\\..\\b", false}, {"a\\..", false},
      {".\\here", false},      {"a\\.\\b", false},
      {"..", false},           {".", false},
      {"a/b", false},          {"/etc/passwd", false},
      {"a\\\\b", false},       {"dir\\", false},
      {"...", false},          {".. \\x", false},
      {"a\\. .\\b", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Validate(testing::ContentOf({{"ok.txt", "1"}, {c.name, "data"}})) == 2, c.valid)
        << '"' << c.name << '"';
  }
}

// On Windows such a name opens the device (the printer, a serial port, the null device) in any
// folder: the file would be written there, and Verify would read the device back.
TEST(ContentValidation, DeviceNamesAreNoFiles) {
  const NameCase cases[] = {
      {"CON", false},
      {"con", false},
      {"Prn", false},
      {"aux", false},
      {"NUL", false},
      {"COM1", false},
      {"com9", false},
      {"LPT1", false},
      {"lpt9", false},
      {"nul.txt", false},
      {"Com1.tar.gz", false},
      {"con .txt", false},
      {"NUL  ", false},
      {"prn.", false},
      {"aux\\file.txt", false},
      {"dir\\LPT3", false},
      {"a\\CON.log\\b", false},
      {"CONSOLE", true},
      {"CONSOLE.txt", true},
      {"con_x", true},
      {"xcon", true},
      {"a.con", true},
      {"COM", true},
      {"COM10", true},
      {"LPT", true},
      {"LPT1x", true},
      {"nul_file.txt", true},
      {"auxiliary\\x", true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Validate(testing::ContentOf({{"ok.txt", "1"}, {c.name, "data"}})) == 2, c.valid)
        << '"' << c.name << '"';
  }
}

// Windows drops the dots and blanks that end a part and opens a console for CONIN$ and CONOUT$
// (before an extension too), so these names would be written as another file or to the
// console. Windows itself is the judge of each row: there (and under Wine, which does the same)
// the host's own writer shows whether a name becomes a file of that very name.
TEST(ContentValidation, NamesWindowsWouldWriteElsewhereAreRefused) {
  const NameCase cases[] = {
      {"name ", false},
      {"qvb.exe.", false},
      {"readme. .", false},
      {" ", false},
      {"CONIN$", false},
      {"conout$", false},
      {"CONOUT$.txt", false},
      {"conin$ .log", false},
      {"dir.\\file.txt", false},
      {"dir \\file.txt", false},
      {"a\\b..", false},
      {"a\\ \\b", false},
      {"doc\\Conout$\\a.txt", false},
      {" name", true},
      {"a. b", true},
      {"a..b", true},
      {"CONIN", true},
      {"CONOUT", true},
      {"CONOUT$x", true},
      {"xconin$", true},
      {"CON$", true},
      {"doc\\conin$x\\a.txt", true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Validate(testing::ContentOf({{"ok.txt", "1"}, {c.name, "data"}})) == 2, c.valid)
        << '"' << c.name << '"';
    if (testing::SimulatedHost() || std::string(c.name).find('\\') != std::string::npos) {
      continue;
    }
    testing::TestFolder folder;
    testing::WriteHostFile(folder.HostFile(c.name), "");
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder.HostPath())) {
      written.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(written == std::vector<std::string>{c.name}, c.valid)
        << '"' << c.name << "\" as the host writes it: " << ::testing::PrintToString(written);
  }
}

}  // namespace
}  // namespace tess

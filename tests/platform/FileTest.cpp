// File streams: modes, the read-only attribute, CRLF text streams, the write-fault hook.
#include "platform/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestFolder.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"

namespace tess::platform {
namespace {

using testing::TestFolder;

// Each test gets its own folder_. The helpers pass the data through File on one side and through
// the host file functions on the other, so a mistake made alike in Read and Write cannot cancel
// itself out.
class FileTest : public ::testing::Test {
 protected:
  // A write fault outlasts the file it struck, so it is cleared here even when an assertion has
  // ended the test early; otherwise the next test's writes would fail.
  void TearDown() override { ClearWriteFaults(); }

  // Writes through File and returns the raw bytes then on disk. Failures come back as marker
  // strings, so one comparison in the caller covers opening, writing, closing and content.
  std::string WriteThrough(const std::string& relative, OpenMode mode, const std::string& bytes) {
    auto file = File::Open((folder_ / relative).c_str(), mode);
    if (file == nullptr) {
      return "<open failed>";
    }
    size_t written = file->Write(bytes.data(), bytes.size());
    // The stream is closed before the host reads the file and before any early return. The close
    // result counts too, because a stream that met a write fault reports it there.
    bool closed = file->Close();
    if (written != bytes.size() || !closed) {
      return "<write failed>";
    }
    return testing::ReadHostFile(folder_.HostFile(relative));
  }

  // Reads the whole file through File in small pieces and returns what the stream delivered, after
  // any text translation.
  std::string ReadThrough(const std::string& relative, OpenMode mode) {
    auto file = File::Open((folder_ / relative).c_str(), mode);
    if (file == nullptr) {
      return "<open failed>";
    }
    std::string out;
    char buffer[7];  // small, so that reads cross CR LF pairs
    size_t count;
    // A count of 0 ends the loop both at the end of the file and on an error; the two checks after
    // it tell these apart.
    while ((count = file->Read(buffer, sizeof buffer)) > 0) {
      out.append(buffer, count);
    }
    EXPECT_TRUE(file->AtEnd());
    EXPECT_FALSE(file->Error());
    return out;
  }

  TestFolder folder_;
};

TEST_F(FileTest, BinaryStreamsKeepBytes) {
  // The length is given because the bytes contain a NUL: without the 8, the string would stop
  // after the second LF and lose the last three bytes.
  std::string bytes("a\r\nb\n\0\x1a\xff", 8);
  EXPECT_EQ(WriteThrough("bin", OpenMode::WriteBinary, bytes), bytes);
  EXPECT_EQ(ReadThrough("bin", OpenMode::ReadBinary), bytes);
}

TEST_F(FileTest, WriteBinaryTruncatesAnExistingFile) {
  // The old content is longer than the new, so a file opened without truncation would show its
  // tail after "new".
  testing::WriteHostFile(folder_.HostFile("old"), "a longer old content");
  EXPECT_EQ(WriteThrough("old", OpenMode::WriteBinary, "new"), "new");
}

TEST_F(FileTest, TextStreamsTranslateLineEnds) {
  struct Case {
    const char* written;
    const char* onDisk;
  };
  // Every LF gains a CR, even one that follows a CR, as the Windows C runtime writes.
  const Case cases[] = {
      {"a\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"}, {"a\r\nb", "a\r\r\nb"}, {"no end", "no end"}};
  for (const Case& c : cases) {
    // WriteThrough also demands that Write count the caller's bytes, not those on disk: "a\nb\n"
    // must report 4 although 6 bytes are stored.
    EXPECT_EQ(WriteThrough("t.txt", OpenMode::WriteText, c.written), c.onDisk) << c.written;
  }
}

// Many lines in one write and back, checked against a plain replace of every LF.
TEST_F(FileTest, LongTextRoundTrip) {
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    // Lines of 0 to 6 letters, with an extra LF after every fifth, move the line ends to ever new
    // offsets. In all there are 59997 letters and 24000 LFs, so 83997 bytes in memory become
    // 107997 on disk.
    text += std::string(static_cast<size_t>(i % 7), 'a' + static_cast<char>(i % 26));
    text += i % 5 == 0 ? "\n\n" : "\n";
  }
  std::string onDisk;
  for (char c : text) {
    onDisk += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  EXPECT_EQ(WriteThrough("long.txt", OpenMode::WriteText, text), onDisk);
  // The text holds no CR of its own, so reading back must give exactly what was written.
  EXPECT_EQ(ReadThrough("long.txt", OpenMode::ReadText), text);
}

TEST_F(FileTest, TextReadDropsCrBeforeLf) {
  struct Case {
    std::string onDisk;
    std::string read;
  };
  // Only the CR directly before an LF goes: "a\r\r\nb" keeps its first one, and a CR at the very
  // end stays. In the last case "abcdef\r" is seven bytes, as long as the buffer in ReadThrough,
  // so the pair straddles its end.
  const Case cases[] = {{"a\r\nb\r\n", "a\nb\n"},
                        {"lone\rcr", "lone\rcr"},
                        {"a\r\r\nb", "a\r\nb"},
                        {"end\r", "end\r"},
                        {"\r\n\r\n\r\n\r\n", "\n\n\n\n"},
                        {"abcdef\r\nghijkl\r\n", "abcdef\nghijkl\n"}};  // CR LF across reads
  for (const Case& c : cases) {
    testing::WriteHostFile(folder_.HostFile("r.txt"), c.onDisk);
    EXPECT_EQ(ReadThrough("r.txt", OpenMode::ReadText), c.read);
    // The binary read shows that the text read left the file as it was.
    EXPECT_EQ(ReadThrough("r.txt", OpenMode::ReadBinary), c.onDisk);
  }
}

// A Ctrl-Z ends a text stream, as in DOS text files; a binary stream reads on.
TEST_F(FileTest, CtrlZEndsATextStream) {
  // The literal is split after \x1a because c and d are hex digits and would otherwise be taken
  // into the escape.
  testing::WriteHostFile(folder_.HostFile("z.txt"),
                         "ab\r\n\x1a"
                         "cd\r\n");
  EXPECT_EQ(ReadThrough("z.txt", OpenMode::ReadText), "ab\n");
  EXPECT_EQ(ReadThrough("z.txt", OpenMode::ReadBinary),
            "ab\r\n\x1a"
            "cd\r\n");
  auto file = File::Open((folder_ / "z.txt").c_str(), OpenMode::ReadText);
  ASSERT_NE(file, nullptr);
  char line[16];
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "ab\n");
  // The line read fails at the Ctrl-Z and the stream counts as ended, although four more bytes
  // follow on disk.
  EXPECT_FALSE(file->ReadLine(line, sizeof line));
  EXPECT_TRUE(file->AtEnd());
  // Offsets count disk bytes, CR included: a, b, CR, LF and Ctrl-Z are 0 to 4, so 5 is the c.
  // Seeking also lifts the end state.
  ASSERT_TRUE(file->Seek(5));  // past the Ctrl-Z
  EXPECT_FALSE(file->AtEnd());
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "cd\n");
}

TEST_F(FileTest, ReadLineStopsAtLineFeedOrBufferSize) {
  testing::WriteHostFile(folder_.HostFile("lines.txt"), "one\r\nabcdef\r\nlast");
  auto file = File::Open((folder_ / "lines.txt").c_str(), OpenMode::ReadText);
  ASSERT_NE(file, nullptr);
  // The size includes the closing NUL, so at most four characters fit: "abcdef\n" arrives as
  // "abcd" and then "ef\n", with nothing lost between the calls.
  char line[5];
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "one\n");
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "abcd");
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "ef\n");
  // A last line without an LF is still delivered; only the call after it fails.
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "last");
  EXPECT_FALSE(file->ReadLine(line, sizeof line));
  EXPECT_TRUE(file->AtEnd());
}

TEST_F(FileTest, ReadLineOfABinaryStreamKeepsCr) {
  testing::WriteHostFile(folder_.HostFile("lines"), "one\r\ntwo");
  auto file = File::Open((folder_ / "lines").c_str(), OpenMode::ReadBinary);
  ASSERT_NE(file, nullptr);
  char line[16];
  ASSERT_TRUE(file->ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "one\r\n");
}

TEST_F(FileTest, OpenFailsForMissingFilesAndFolders) {
  EXPECT_EQ(File::Open((folder_ / "missing").c_str(), OpenMode::ReadBinary), nullptr);
  // Opening for writing does not create the folders on the way.
  EXPECT_EQ(File::Open((folder_ / "no\\such\\dir\\f").c_str(), OpenMode::WriteBinary), nullptr);
  ASSERT_TRUE(MakeDirectory((folder_ / "dir").c_str()));
  for (OpenMode mode : {OpenMode::ReadBinary, OpenMode::WriteBinary, OpenMode::ReadText,
                        OpenMode::WriteText, OpenMode::WriteBinaryNew}) {
    EXPECT_EQ(File::Open((folder_ / "dir").c_str(), mode), nullptr) << static_cast<int>(mode);
  }
  EXPECT_EQ(File::Open("", OpenMode::ReadBinary), nullptr);
}

TEST_F(FileTest, NamesWithRefusedCharactersCannotBeCreated) {
  // Windows bars these characters from file names, so the open must fail on every host.
  for (const char* name : {"a?b", "a*b", "a<b", "a|b"}) {
    EXPECT_EQ(File::Open((folder_ / name).c_str(), OpenMode::WriteBinary), nullptr) << name;
  }
}

TEST_F(FileTest, WriteBinaryNewRefusesAnExistingFile) {
  EXPECT_EQ(WriteThrough("new", OpenMode::WriteBinaryNew, "first"), "first");
  EXPECT_EQ(File::Open((folder_ / "new").c_str(), OpenMode::WriteBinaryNew), nullptr);
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("new")), "first");
}

TEST_F(FileTest, ReadOnlyFileRefusesWritingUntilMadeWritable) {
  testing::WriteHostFile(folder_.HostFile("ro"), "kept");
  std::string path = folder_ / "ro";
  // Without kModeWrite in the mode the file becomes read-only.
  ASSERT_TRUE(SetPermission(path.c_str(), kModeRead));
  for (OpenMode mode : {OpenMode::WriteBinary, OpenMode::WriteText, OpenMode::WriteBinaryNew}) {
    EXPECT_EQ(File::Open(path.c_str(), mode), nullptr) << static_cast<int>(mode);
  }
  EXPECT_NE(File::Open(path.c_str(), OpenMode::ReadBinary), nullptr);
  // The refused opens must not have truncated the file first.
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("ro")), "kept");
  ASSERT_TRUE(SetPermission(path.c_str(), kModeWrite));
  EXPECT_EQ(WriteThrough("ro", OpenMode::WriteBinary, "changed"), "changed");
}

TEST_F(FileTest, SeekAndStatusOfTheOpenFile) {
  testing::WriteHostFile(folder_.HostFile("s"), "0123456789");
  // The two times differ, so that the check of the modification time below would notice if they
  // were swapped.
  ASSERT_TRUE(SetFileTimes((folder_ / "s").c_str(), 1000000000, 1262304000));
  auto file = File::Open((folder_ / "s").c_str(), OpenMode::ReadBinary);
  ASSERT_NE(file, nullptr);
  FileStatus status;
  ASSERT_TRUE(file->Status(status));
  EXPECT_EQ(status.size, 10u);
  EXPECT_EQ(status.mode & kModeTypeMask, kModeRegular);
  EXPECT_EQ(status.modificationTime, 1262304000);
  ASSERT_TRUE(file->Seek(7));
  // Zeroed, so that the three bytes read below end in a NUL for the string comparison.
  char buffer[8] = {};
  // From offset 7 of 10 only three bytes remain; the short count is returned and the stream is
  // then at its end.
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "789");
  EXPECT_TRUE(file->AtEnd());
  ASSERT_TRUE(file->Seek(0));
  EXPECT_FALSE(file->AtEnd());
  EXPECT_EQ(file->Read(buffer, 2), 2u);
}

// Times set through the open file hold after the close, which writes out nothing more: the bytes
// still buffered went out before the times were set. A file opened for reading has no times to
// give, as on Windows, where they are set through a handle opened for writing.
TEST_F(FileTest, TimesSetThroughTheOpenFileOutlastItsClose) {
  const OpenMode modes[] = {OpenMode::WriteBinary, OpenMode::WriteBinaryNew, OpenMode::WriteText};
  for (OpenMode mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    const std::string path = folder_ / ("t" + std::to_string(static_cast<int>(mode)));
    auto file = File::Open(path.c_str(), mode);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Write("buffered", 8), 8u);
    EXPECT_TRUE(file->SetTimes(1000000000, 1262304000));
    EXPECT_TRUE(file->Close());
    FileStatus status;
    ASSERT_TRUE(QueryStatus(path.c_str(), status));
    EXPECT_EQ(status.size, 8u);
    EXPECT_EQ(status.modificationTime, 1262304000);
    EXPECT_EQ(status.accessTime, 1000000000);
  }
  const std::string written = folder_ / ("t" + std::to_string(static_cast<int>(modes[0])));
  auto reading = File::Open(written.c_str(), OpenMode::ReadBinary);
  ASSERT_NE(reading, nullptr);
  EXPECT_FALSE(reading->SetTimes(1, 1));
}

TEST_F(FileTest, CloseTwiceIsHarmless) {
  auto file = File::Open((folder_ / "c").c_str(), OpenMode::WriteBinary);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Close());
  EXPECT_TRUE(file->Close());
  // Writing after the close is refused with a count of 0.
  EXPECT_EQ(file->Write("x", 1), 0u);
}

// A full disk: what fits is written, the rest fails, and the stream and its close say so.
TEST_F(FileTest, WriteFaultFillsTheDiskPartWay) {
  FailWritesAfter(10);
  auto file = File::Open((folder_ / "full").c_str(), OpenMode::WriteBinary);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("0123456", 7), 7u);
  EXPECT_FALSE(file->Error());
  // Seven of the ten bytes are used, so three of these nine fit; the count tells how many were
  // taken.
  EXPECT_EQ(file->Write("789abcdef", 9), 3u);
  EXPECT_TRUE(file->Error());
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("full")), "0123456789");

  // The disk stays full for the next file too, until the fault is cleared.
  EXPECT_EQ(WriteThrough("next", OpenMode::WriteBinary, "x"), "<write failed>");
  ClearWriteFaults();
  EXPECT_EQ(WriteThrough("next", OpenMode::WriteBinary, "x"), "x");
}

// Where the host translates line ends itself, the disk counts the bytes it receives.
TEST_F(FileTest, WriteFaultInTextModeCountsDiskBytes) {
  if (!testing::SimulatedHost()) {
    GTEST_SKIP() << "the Windows C runtime translates below the fault hook";
  }
  FailWritesAfter(5);  // "ab\r\n" is 4 disk bytes, then only one more fits
  auto file = File::Open((folder_ / "t").c_str(), OpenMode::WriteText);
  ASSERT_NE(file, nullptr);
  // The count is in the caller's bytes: a, b, LF and c are 4, though they take 5 on disk. The d no
  // longer fits.
  EXPECT_EQ(file->Write("ab\ncd", 5), 4u);
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(testing::ReadHostFile(folder_.HostFile("t")), "ab\r\nc");
}

}  // namespace
}  // namespace tess::platform

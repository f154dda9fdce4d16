/*
 * Checks transcript lines at two levels: the strings the line functions build, and the text that
 * writing them leaves in a file, in memory or on standard error. The line functions keep their
 * input in code page 437 and the written text is UTF-8, so the first tests compare raw bytes and
 * the later ones converted text. The file tests share a fixture with a folder of its own, and
 * several read the file while the writer is still open, which needs every line flushed as it is
 * written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "display/Transcript.h"

namespace tess::display {
namespace {

TEST(TranscriptLines, FormatsOfTheContract) {
  // Labels keep their leading blanks, so the separator's blank and the label's own give two blanks
  // after each bar.
  EXPECT_EQ(ChooseLine(" Tesselora Installation Menu (Build 2023.11.14)",
                       {" Install TESSELORA", " Install Demo Data Base and Studies"}),
            "choose  Tesselora Installation Menu (Build 2023.11.14) |  Install TESSELORA |  "
            "Install Demo Data Base and Studies");
  // No items means no separator, while one empty item still adds " | ", so the two cases stay
  // distinct.
  EXPECT_EQ(ChooseLine(" Working... ", {}), "choose  Working... ");
  EXPECT_EQ(ChooseLine("", {""}), "choose  | ");
  EXPECT_EQ(ChosenLine(0), "chosen 0");
  EXPECT_EQ(ChosenLine(-1), "chosen -1");
  EXPECT_EQ(MessageLine("Setup Error", "Can't open file"), "message Setup Error | Can't open file");
  // A null title reads as an empty one: the two blanks are the keyword's and the separator's.
  EXPECT_EQ(MessageLine(nullptr, "Mouse Driver not found !"),
            "message  | Mouse Driver not found !");
  EXPECT_EQ(MessageLine("", " x "), "message  |  x ");
  EXPECT_EQ(ProgressLine(0), "progress 0");
  EXPECT_EQ(ProgressLine(100), "progress 100");
  EXPECT_EQ(FormLine("Clinic Name", "Cl\xA1nica"), "form Clinic Name | Cl\xA1nica");
  EXPECT_EQ(FormEndLine(2, ""), "form-end 2 | ");
  // The largest 32-bit unsigned size; a signed conversion would print -1.
  EXPECT_EQ(DetailLine("qvtutor_tess.dat", 4294967295u), "detail qvtutor_tess.dat 4294967295");
  EXPECT_STREQ(kEndOfKeysLine, "end of keys");
}

struct SessionCase {
  int64_t utcSeconds;
  const char* line;
};

// The cases sit on edges: the leap day of 2000, one second past the signed 32-bit range
// (2147483648), and -1, which must step back into 1969 instead of rounding to the epoch.
TEST(TranscriptLines, SessionLineGivesTheTimeInUtcAndTheProgram) {
  // Expected texts from Python's datetime.fromtimestamp(t, timezone.utc).
  const SessionCase cases[] = {
      {0, "session 1970-01-01T00:00:00Z setup_tess 1.0.0"},
      {951782400, "session 2000-02-29T00:00:00Z setup_tess 1.0.0"},
      {1699963200, "session 2023-11-14T12:00:00Z setup_tess 1.0.0"},
      {2147483648, "session 2038-01-19T03:14:08Z setup_tess 1.0.0"},
      {4102444799, "session 2099-12-31T23:59:59Z setup_tess 1.0.0"},
      {-1, "session 1969-12-31T23:59:59Z setup_tess 1.0.0"},
  };
  for (const SessionCase& c : cases) {
    EXPECT_EQ(SessionLine(c.utcSeconds, "setup_tess 1.0.0"), c.line) << c.utcSeconds;
  }
  EXPECT_EQ(SessionLine(0, "setup_tess 1.0.0 (Build 2023.11.14)"),
            "session 1970-01-01T00:00:00Z setup_tess 1.0.0 (Build 2023.11.14)");
}

class TranscriptFile : public ::testing::Test {
 protected:
  void TearDown() override { transcript_.Close(); }
  std::string Contents() const { return tess::testing::ReadHostFile(path_); }
  tess::testing::TestFolder folder_;
  // Members are built in declaration order, so folder_ has to stay above path_, whose initializer
  // uses it.
  std::string path_ = folder_.HostFile("transcript.txt");
  TranscriptWriter transcript_;
};

TEST_F(TranscriptFile, WriterAppendsUtf8LinesAndKeepsBlanks) {
  // The text already in the file must survive, which shows that Open appends and does not
  // truncate.
  tess::testing::WriteHostFile(path_, "earlier run\n");
  TranscriptWriter writer;
  ASSERT_TRUE(writer.Open(path_));
  writer.WriteLine("  Men\xA3 principal  ");
  // Flushed at once: readable before the writer closes.
  EXPECT_EQ(Contents(), "earlier run\n  Menú principal  \n");
  writer.WriteLine("\xC9\xCD\xBB");
  writer.Close();
  EXPECT_EQ(Contents(), "earlier run\n  Menú principal  \n╔═╗\n");
}

TEST_F(TranscriptFile, ALineBreakInATextStaysOnItsLine) {
  // One line for each thing shown: a line feed in a name must not start a line of its own.
  TranscriptWriter writer;
  ASSERT_TRUE(writer.Open(path_));
  // In code page 437 byte 0x0A has the glyph ◙ and 0x0D the glyph ♪, so the only real line feed in
  // the file is the writer's own at the end.
  writer.WriteLine(MessageLine("Setup Error", "a\nchosen 0\r"));
  writer.Close();
  EXPECT_EQ(Contents(), "message Setup Error | a◙chosen 0♪\n");
}

TEST_F(TranscriptFile, RunTranscriptWritesEveryKindOfLine) {
  ASSERT_TRUE(transcript_.Open(path_));
  transcript_.Choose(" Idioma ", {" English", " Espa\xA4ol"});
  transcript_.Chosen(1);
  transcript_.Message(nullptr, "Please set display to Hi-Color (16 bits)");
  transcript_.Progress(0);
  transcript_.Form("Clinic", "Cl\xA1nica");
  transcript_.FormEnd(3, "abc");
  transcript_.EndOfKeys();
  EXPECT_EQ(Contents(),
            "choose  Idioma  |  English |  Español\n"
            "chosen 1\n"
            "message  | Please set display to Hi-Color (16 bits)\n"
            "progress 0\n"
            "form Clinic | Clínica\n"
            "form-end 3 | abc\n"
            "end of keys\n");
  transcript_.Close();
  transcript_.Chosen(5);  // closed: nothing more is written
  EXPECT_EQ(Contents().find("chosen 5"), std::string::npos);
}

TEST_F(TranscriptFile, MemoryHoldsTheLinesAsTheFileDoes) {
  ASSERT_TRUE(transcript_.Open(path_));
  MemoryTranscript memory;
  // The casts give both pointers one type; a braced list of two different pointer types would not
  // compile here.
  for (TranscriptSink* sink :
       {static_cast<TranscriptSink*>(&transcript_), static_cast<TranscriptSink*>(&memory)}) {
    sink->Chosen(1);
    sink->Message("Setup Error", "Men\xA3");
    sink->Detail("qvtutor_tess.dat", 81304);
  }
  // UTF-8, line by line, without the line ends the file has.
  EXPECT_EQ(memory.Lines(), (std::vector<std::string>{"chosen 1", "message Setup Error | Menú",
                                                      "detail qvtutor_tess.dat 81304"}));
  std::string joined;
  for (const std::string& line : memory.Lines()) {
    joined += line + "\n";
  }
  EXPECT_EQ(Contents(), joined);
}

TEST_F(TranscriptFile, ASessionStartsWithTheCurrentTime) {
  const auto now = [] {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())
        .time_since_epoch()
        .count();
  };
  ASSERT_TRUE(transcript_.Open(path_));
  const int64_t before = now();
  transcript_.BeginSession("setup_tess 1.0.0 (Build 2023.11.14)");
  const int64_t after = now();
  const std::string contents = Contents();
  bool inRange = false;
  // The clock may tick between the two readings, so any second from before to after is accepted.
  // Comparing the whole contents also proves that the session line is the only line.
  for (int64_t t = before; t <= after; ++t) {
    inRange = inRange || contents == SessionLine(t, "setup_tess 1.0.0 (Build 2023.11.14)") + "\n";
  }
  EXPECT_TRUE(inRange) << contents;
}

TEST_F(TranscriptFile, DashIsStandardError) {
  ASSERT_TRUE(transcript_.Open("-"));
  ::testing::internal::CaptureStderr();
  // The capture begins after Open, so it holds just this line, and the writer must reach standard
  // error as redirected at this moment.
  transcript_.Progress(42);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "progress 42\n");
}

TEST_F(TranscriptFile, AFolderThatDoesNotExistCannotBeOpened) {
  TranscriptWriter writer;
  // The parent folders are absent too, so Open must fail and not create them.
  EXPECT_FALSE(writer.Open(path_ + ".missing/dir/file"));
  EXPECT_FALSE(writer.IsOpen());
  writer.WriteLine("nothing");  // harmless
}

}  // namespace
}  // namespace tess::display

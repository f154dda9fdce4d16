// The transcript of a run (TESS_TRANSCRIPT): one UTF-8 line for each thing shown, so that
// tests and support can follow a session without a screen. Texts come in as code page 437, the
// selected side of each bilingual text exactly as shown, blanks kept. Every line is flushed at
// once: a run that ends with exit code 3 still has all its lines. The file is appended to, so each
// run starts with a session line that says when it ran and which build it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tess::display {

// The line formats, pure (code page 437 in, code page 437 out, no line end).
std::string ChooseLine(std::string_view title, const std::vector<std::string>& items);
std::string ChosenLine(int index);
std::string MessageLine(const char* caption, std::string_view text);
std::string ProgressLine(int percent);
std::string FormLine(std::string_view title, std::string_view text);
std::string FormEndLine(int result, std::string_view text);
// "session 2026-12-18T20:14:53Z <program>": `utcSeconds` since 1970-01-01 UTC in ISO 8601.
std::string SessionLine(int64_t utcSeconds, std::string_view program);
// After a box whose text names no file: what could not be read, and where its payload lies.
std::string DetailLine(std::string_view source, uint32_t payloadOffset);
constexpr const char* kEndOfKeysLine = "end of keys";
// The last line of an unattended run (a command-line action): its exit code.
std::string ResultLine(int exitCode);

// The transcript of one run. Its owner (the main routine, or a test) hands it to the main window,
// which passes it on to the backend it opens; whatever shows something writes its line here.
// Each line comes in as code page 437, without its line end.
class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  virtual void WriteLine(std::string_view line) = 0;

  // The session line with the current time; the program writes it before anything is shown.
  void BeginSession(std::string_view program);
  void Choose(std::string_view title, const std::vector<std::string>& items);
  void Chosen(int index);
  void Message(const char* caption, std::string_view text);
  void Progress(int percent);
  void Form(std::string_view title, std::string_view text);
  void FormEnd(int result, std::string_view text);
  void Detail(std::string_view source, uint32_t payloadOffset);
  void EndOfKeys();
  void Result(int exitCode);
};

// Keeps the lines in memory as UTF-8, as a file would hold them: for tests.
class MemoryTranscript final : public TranscriptSink {
 public:
  void WriteLine(std::string_view line) override;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// The transcript file (or standard error). Until it is opened every line goes nowhere: a run
// without TESS_TRANSCRIPT writes none.
class TranscriptWriter final : public TranscriptSink {
 public:
  TranscriptWriter() = default;
  ~TranscriptWriter() override;
  TranscriptWriter(const TranscriptWriter&) = delete;
  TranscriptWriter& operator=(const TranscriptWriter&) = delete;

  // "-" is standard error; anything else a file opened for appending. False when it cannot be
  // opened.
  bool Open(const std::string& target);
  // Takes over a stream opened for appending elsewhere (the command line's log); `setting` names
  // it in the one line that reports a failed write.
  void Adopt(std::FILE* stream, const std::string& target, const std::string& setting);
  bool IsOpen() const { return stream_ != nullptr; }
  // Writes the code page 437 line as UTF-8 with a line feed and flushes it. The first write that
  // fails is reported on standard error, once.
  void WriteLine(std::string_view line) override;
  void Close();

 private:
  std::FILE* stream_ = nullptr;
  bool ownsStream_ = false;
  std::string target_;
  std::string setting_ = "TESS_TRANSCRIPT";
  bool failureSaid_ = false;  // a failed write has been reported on standard error
};

// Every line to two transcripts: TESS_TRANSCRIPT's and the command line's log.
class TranscriptTee final : public TranscriptSink {
 public:
  TranscriptTee(TranscriptSink& first, TranscriptSink& second) : first_(first), second_(second) {}
  void WriteLine(std::string_view line) override {
    first_.WriteLine(line);
    second_.WriteLine(line);
  }

 private:
  TranscriptSink& first_;
  TranscriptSink& second_;
};

}  // namespace tess::display

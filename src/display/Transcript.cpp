#include "display/Transcript.h"

#include "display/CodePage437.h"
#include "display/Settings.h"

namespace tess::display {

std::string ChooseLine(std::string_view title, const std::vector<std::string>& items) {
  std::string line = "choose ";
  line += title;
  for (const std::string& item : items) {
    line += " | ";
    line += item;
  }
  return line;
}

std::string ChosenLine(int index) {
  return "chosen " + std::to_string(index);
}

std::string MessageLine(const char* caption, std::string_view text) {
  std::string line = "message ";
  if (caption != nullptr) {
    line += caption;
  }
  line += " | ";
  line += text;
  return line;
}

std::string DetailLine(std::string_view source, uint32_t payloadOffset) {
  std::string line = "detail ";
  line += source;
  line += ' ';
  line += std::to_string(payloadOffset);
  return line;
}

std::string ProgressLine(int percent) {
  return "progress " + std::to_string(percent);
}

std::string FormLine(std::string_view title, std::string_view text) {
  std::string line = "form ";
  line += title;
  line += " | ";
  line += text;
  return line;
}

std::string FormEndLine(int result, std::string_view text) {
  std::string line = "form-end " + std::to_string(result) + " | ";
  line += text;
  return line;
}

TranscriptWriter::~TranscriptWriter() {
  Close();
}

bool TranscriptWriter::Open(const std::string& target) {
  Close();
  if (target == "-") {
    stream_ = stderr;
    ownsStream_ = false;
    return true;
  }
  // Binary append: the lines end in a line feed alone on every system.
  stream_ = std::fopen(target.c_str(), "ab");
  ownsStream_ = stream_ != nullptr;
  return stream_ != nullptr;
}

void TranscriptWriter::WriteLine(std::string_view line) {
  if (stream_ == nullptr) {
    return;
  }
  std::string utf8 = Cp437ToUtf8(line);
  utf8.push_back('\n');
  std::fwrite(utf8.data(), 1, utf8.size(), stream_);
  std::fflush(stream_);
}

void TranscriptWriter::Close() {
  if (ownsStream_ && stream_ != nullptr) {
    std::fclose(stream_);
  }
  stream_ = nullptr;
  ownsStream_ = false;
}

namespace transcript {
namespace {

struct RunTranscript {
  TranscriptWriter writer;
  bool settled = false;  // opened once, from the settings or by Open
};

RunTranscript& Run() {
  static RunTranscript run;
  return run;
}

void Write(const std::string& line) {
  RunTranscript& run = Run();
  if (!run.settled) {
    run.settled = true;
    if (Settings().transcript) {
      run.writer.Open(*Settings().transcript);
    }
  }
  run.writer.WriteLine(line);
}

}  // namespace

bool Open(const std::string& target) {
  Run().settled = true;
  return Run().writer.Open(target);
}

void Close() {
  Run().settled = true;
  Run().writer.Close();
}

void Choose(std::string_view title, const std::vector<std::string>& items) {
  Write(ChooseLine(title, items));
}
void Chosen(int index) {
  Write(ChosenLine(index));
}
void Message(const char* caption, std::string_view text) {
  Write(MessageLine(caption, text));
}
void Progress(int percent) {
  Write(ProgressLine(percent));
}
void Form(std::string_view title, std::string_view text) {
  Write(FormLine(title, text));
}
void FormEnd(int result, std::string_view text) {
  Write(FormEndLine(result, text));
}
void Detail(std::string_view source, uint32_t payloadOffset) {
  Write(DetailLine(source, payloadOffset));
}
void EndOfKeys() {
  Write(kEndOfKeysLine);
}

}  // namespace transcript
}  // namespace tess::display

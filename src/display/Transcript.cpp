/*
 * Turns what a run shows into text lines and writes them out. The event methods of the sink build
 * a line with a pure formatter, or take a constant one, and pass it to the virtual WriteLine, so
 * the concrete class alone decides where it goes. Text stays code page 437 up to that call; the
 * memory and stream writers convert it to UTF-8 there. The stream writer also tracks whether it
 * owns its stream, which governs closing and failure reports.
 */
#include "display/Transcript.h"

#include <chrono>

#include "display/CodePage437.h"
#include "platform/NativeFile.h"

namespace tess::display {

// Title "Disk" with items "A" and "B" gives "choose Disk | A | B"; without items the line ends
// after the title.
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
  // A null caption adds nothing but the bar still follows, so the text keeps its place in the
  // line.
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

std::string ResultLine(int exitCode) {
  return "result " + std::to_string(exitCode);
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

std::string SessionLine(int64_t utcSeconds, std::string_view program) {
  using namespace std::chrono;
  const sys_seconds time{seconds{utcSeconds}};
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: -1 second
  // gives 1969-12-31 and 23:59:59.
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  std::string line = "session ";
  line += stamp;
  line += ' ';
  line += program;
  return line;
}

TranscriptWriter::~TranscriptWriter() {
  Close();
}

bool TranscriptWriter::Open(const std::string& target) {
  Close();
  if (target == "-") {
    stream_ = stderr;
    // Standard error is only borrowed, so Close() must not shut it for the rest of the process.
    ownsStream_ = false;
    return true;
  }
  // Binary append: the lines end in a line feed alone on every system. A FIFO nobody reads is
  // refused here rather than waited on.
  stream_ = platform::OpenNativeForAppending(target.c_str());
  // After a failed open the stream is null and nothing is owned, so later lines are dropped
  // silently.
  ownsStream_ = stream_ != nullptr;
  target_ = target;
  failureSaid_ = false;
  return stream_ != nullptr;
}

void TranscriptWriter::Adopt(std::FILE* stream, const std::string& target,
                             const std::string& setting) {
  Close();
  stream_ = stream;
  // Ownership passes to the writer here: the caller must not close the stream itself.
  ownsStream_ = stream != nullptr;
  target_ = target;
  setting_ = setting;
  failureSaid_ = false;
}

void MemoryTranscript::WriteLine(std::string_view line) {
  lines_.push_back(Cp437ToUtf8(line));
}

void TranscriptWriter::WriteLine(std::string_view line) {
  if (stream_ == nullptr) {
    return;
  }
  std::string utf8 = Cp437ToUtf8(line);
  utf8.push_back('\n');
  const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stream_) == utf8.size();
  // The flush stands first so that it runs even after a short write. Failures on a borrowed stream
  // go unreported, since that stream is standard error itself.
  if ((std::fflush(stream_) != 0 || !written) && !failureSaid_ && ownsStream_) {
    // Said once: a full disk would otherwise repeat it for every line.
    failureSaid_ = true;
    std::fprintf(stderr, "%s: cannot write to \"%s\"; lines are missing from it\n",
                 setting_.c_str(), target_.c_str());
  }
  // The error flag would otherwise stay set; the next line is tried afresh.
  std::clearerr(stream_);
}

void TranscriptWriter::Close() {
  if (ownsStream_ && stream_ != nullptr) {
    std::fclose(stream_);
  }
  // Resetting both members makes a second call harmless, as when the destructor follows an
  // explicit Close().
  stream_ = nullptr;
  ownsStream_ = false;
}

void TranscriptSink::BeginSession(std::string_view program) {
  const auto now = std::chrono::system_clock::now();
  // The system clock counts from 1970 in UTC, as SessionLine expects; fractions of a second are
  // dropped.
  WriteLine(SessionLine(std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count(),
                        program));
}
void TranscriptSink::Choose(std::string_view title, const std::vector<std::string>& items) {
  WriteLine(ChooseLine(title, items));
}
void TranscriptSink::Chosen(int index) {
  WriteLine(ChosenLine(index));
}
void TranscriptSink::Message(const char* caption, std::string_view text) {
  WriteLine(MessageLine(caption, text));
}
void TranscriptSink::Progress(int percent) {
  WriteLine(ProgressLine(percent));
}
void TranscriptSink::Form(std::string_view title, std::string_view text) {
  WriteLine(FormLine(title, text));
}
void TranscriptSink::FormEnd(int result, std::string_view text) {
  WriteLine(FormEndLine(result, text));
}
void TranscriptSink::Detail(std::string_view source, uint32_t payloadOffset) {
  WriteLine(DetailLine(source, payloadOffset));
}
void TranscriptSink::EndOfKeys() {
  WriteLine(kEndOfKeysLine);
}
void TranscriptSink::Result(int exitCode) {
  WriteLine(ResultLine(exitCode));
}

}  // namespace tess::display

#include "display/KeyScript.h"

#include <cstdio>
#include <memory>

#include "display/CodePage437.h"
#include "display/KeyNames.h"
#include "platform/NativeFile.h"

namespace tess::display {
namespace {

// A key file larger than this is not a key script but a mistake (a wrong path).
constexpr long kMaxScriptBytes = 1 << 20;

// Where the n-th character of a UTF-8 text starts.
size_t Utf8Offset(std::string_view utf8, size_t n) {
  size_t at = 0;
  for (size_t i = 0; i < n && at < utf8.size(); ++i) {
    do {
      ++at;
    } while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80);
  }
  return at;
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the script once, keeping line and column for the error texts.
class ScriptParser {
 public:
  ScriptParser(std::string_view script, std::vector<uint16_t>& keys, std::string& error)
      : script_(script), keys_(keys), error_(error) {}

  bool Parse() {
    while (SkipSeparators()) {
      const bool ok = script_[at_] == '"' ? ParseText() : ParseName();
      if (!ok) {
        return false;
      }
      if (at_ < script_.size() && !IsSeparator(script_[at_])) {
        return Fail("a blank or a new line must follow");
      }
    }
    return true;
  }

 private:
  bool SkipSeparators() {
    while (at_ < script_.size() && IsSeparator(script_[at_])) {
      Advance();
    }
    return at_ < script_.size();
  }

  void Advance() {
    if (script_[at_] == '\n') {
      ++line_;
      lineStart_ = at_ + 1;
    }
    ++at_;
  }

  bool ParseName() {
    const size_t start = at_;
    while (at_ < script_.size() && !IsSeparator(script_[at_]) && script_[at_] != '"') {
      ++at_;
    }
    const std::string_view name = script_.substr(start, at_ - start);
    const std::optional<uint16_t> code = KeyCodeForName(name);
    if (!code) {
      at_ = start;
      return Fail("unknown key name \"" + std::string(name) + "\"");
    }
    keys_.push_back(*code);
    return true;
  }

  bool ParseText() {
    const size_t open = at_;
    ++at_;
    std::string utf8;
    while (at_ < script_.size() && script_[at_] != '"') {
      char c = script_[at_];
      if (c == '\n' || c == '\r') {
        at_ = open;
        return Fail("text in quotes is not closed on its line");
      }
      if (c == '\\') {
        if (at_ + 1 >= script_.size() || (script_[at_ + 1] != '"' && script_[at_ + 1] != '\\')) {
          return Fail("only \\\" and \\\\ may follow a backslash");
        }
        c = script_[++at_];
      }
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return Fail("a control character cannot be typed");
      }
      utf8.push_back(c);
      ++at_;
    }
    if (at_ >= script_.size()) {
      at_ = open;
      return Fail("text in quotes is not closed");
    }
    ++at_;  // the closing quote
    return TypeText(utf8, open + 1);
  }

  bool TypeText(const std::string& utf8, size_t textStart) {
    std::string cp437;
    size_t bad = 0;
    if (!Utf8ToCp437(utf8, cp437, &bad)) {
      // Point at the character itself; escapes before it shift the column a little at most.
      at_ = textStart + bad;
      return Fail("character with no code page 437 form (or not UTF-8) in text");
    }
    for (size_t i = 0; i < cp437.size(); ++i) {
      const auto c = static_cast<unsigned char>(cp437[i]);
      // The screen forms of the control codes (§ is 0x15, ⌂ is 0x7F) would arrive as Ctrl keys.
      if (c < 0x20 || c == 0x7F) {
        at_ = textStart + Utf8Offset(utf8, i);
        return Fail("character that cannot be typed (a control code on the keyboard) in text");
      }
      keys_.push_back(c);
    }
    return true;
  }

  bool Fail(const std::string& what) {
    error_ = "TESS_KEYS: line " + std::to_string(line_) + ", column " +
             std::to_string(at_ - lineStart_ + 1) + ": " + what;
    return false;
  }

  std::string_view script_;
  std::vector<uint16_t>& keys_;
  std::string& error_;
  size_t at_ = 0;
  size_t line_ = 1;
  size_t lineStart_ = 0;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file when `path` names a readable plain file; false otherwise. A FIFO or a device
// is never read (it could wait for ever): `error` says so.
bool ReadScriptFile(const std::string& path, std::string& contents, std::string& error) {
  platform::NativeOpen opened = platform::NativeOpen::Failed;
  std::unique_ptr<std::FILE, FileCloser> file(platform::OpenNativeForReading(path.c_str(), opened));
  if (opened == platform::NativeOpen::NotPlain) {
    error = "TESS_KEYS: \"" + path + "\" is not a plain file (a FIFO, a device or a folder)";
    return true;
  }
  if (!file) {
    return false;
  }
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    contents.append(buffer, got);
    if (contents.size() > static_cast<size_t>(kMaxScriptBytes)) {
      error = "TESS_KEYS: the key file \"" + path + "\" is larger than 1 MiB";
      return true;
    }
  }
  return !std::ferror(file.get());
}

}  // namespace

bool ParseKeyScript(std::string_view script, std::vector<uint16_t>& keys, std::string& error) {
  keys.clear();
  error.clear();
  if (!ScriptParser(script, keys, error).Parse()) {
    keys.clear();  // half a script is no script
    return false;
  }
  return true;
}

bool LoadKeyScript(const std::string& setting, std::vector<uint16_t>& keys, std::string& error) {
  std::string contents;
  error.clear();
  if (!setting.empty() && ReadScriptFile(setting, contents, error)) {
    if (!error.empty()) {
      keys.clear();
      return false;
    }
    // Editors on Windows like to start a UTF-8 file with a byte order mark.
    std::string_view script = contents;
    if (script.starts_with("\xEF\xBB\xBF")) {
      script.remove_prefix(3);
    }
    return ParseKeyScript(script, keys, error);
  }
  return ParseKeyScript(setting, keys, error);
}

}  // namespace tess::display

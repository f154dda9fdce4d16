#include "EntryName.h"

#include <cstring>

#include "package/EntryName.h"

namespace tess::pack {

namespace {

// Characters Windows refuses in a file name; ':' would also name a drive or a stream.
constexpr const char* kForbidden = "<>:\"/|?*";

bool CheckPart(const std::string& part, std::string& problem) {
  if (part.empty()) {
    problem = "has an empty part (a leading, doubled or trailing backslash)";
    return false;
  }
  if (part == "." || part == "..") {
    problem = "is not relative (a \"" + part + "\" part)";
    return false;
  }
  // Windows drops trailing dots and blanks from a name, so the file would be installed under
  // another name than the one the package and its verification use.
  const bool onlyDotsAndBlanks = part.find_first_not_of(". ") == std::string::npos;
  if (!onlyDotsAndBlanks && (part.back() == '.' || part.back() == ' ')) {
    problem = "has a part ending in a dot or blank (\"" + part + "\"), which Windows drops";
    return false;
  }
  if (IsDeviceName(part.data(), part.size())) {
    problem = "has a part that Windows takes for a device (\"" + part +
              "\"): the file would be written to the device";
    return false;
  }
  return true;
}

}  // namespace

bool CheckEntryName(const std::string& name, std::string& problem) {
  problem.clear();
  if (name.empty()) {
    problem = "is empty";
    return false;
  }
  if (name.size() > kMaxEntryName) {
    problem = "has " + std::to_string(name.size()) + " characters, more than 128";
    return false;
  }
  for (unsigned char c : name) {
    if (c < 0x20) {
      problem = "holds a control character";
      return false;
    }
    // The manifest is UTF-8 but the installer hands names to Windows as code-page bytes, which
    // would turn any other character into a different one.
    if (c >= 0x80) {
      problem = "holds a non-ASCII character, which the installer cannot name on Windows";
      return false;
    }
    if (std::strchr(kForbidden, c) != nullptr) {
      problem =
          c == ':' || c == '/'
              ? std::string("is not relative (holds '") + static_cast<char>(c) + "')"
              : std::string("holds '") + static_cast<char>(c) + "', which Windows refuses in names";
      return false;
    }
  }
  if (name.front() == '\\') {
    problem = "is not relative (a leading backslash)";
    return false;
  }
  size_t start = 0;
  while (true) {
    const size_t end = name.find('\\', start);
    if (!CheckPart(name.substr(start, end - start), problem)) {
      return false;
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + 1;
  }
  // The installer's own rule has the last word: a name it refuses would fail the package.
  if (!IsRelativeEntryName(name.data(), name.size())) {
    problem = "is not relative (a part made only of dots and blanks)";
    return false;
  }
  return true;
}

}  // namespace tess::pack

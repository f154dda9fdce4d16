#include "EntryName.h"

#include <cstring>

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
    if (c != 0 && std::strchr(kForbidden, c) != nullptr) {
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
      return true;
    }
    start = end + 1;
  }
}

}  // namespace tess::pack

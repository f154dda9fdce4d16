// Windows compares file names ignoring the case of A-Z only; nothing else is folded.
#pragma once

#include <string>
#include <string_view>

namespace tess::platform {

inline char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    c = FoldCase(c);
  }
  return folded;
}

}  // namespace tess::platform

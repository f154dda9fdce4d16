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

// The same name to Windows: equal lengths and equal characters once A-Z are folded.
inline bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace tess::platform

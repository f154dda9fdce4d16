// The language rule of every text: "English|Spanish", the side picked by the language index.
#include <cstring>

#include "ui/MainWindow.h"

namespace tess {

const char* MainWindow::SelectText(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    selectedText_[0] = '\0';
    return selectedText_;
  }
  const char* start = text;
  for (int skipped = 0; skipped < languageIndex_; ++skipped) {
    const char* bar = std::strchr(start, '|');
    if (bar == nullptr) {
      start = text;  // fewer sides than the index: the English side
      break;
    }
    start = bar + 1;
  }
  // Copied forward, so a text that is this buffer's own earlier result is read before it is
  // overwritten.
  size_t length = 0;
  while (start[length] != '\0' && start[length] != '|' && length < kSelectedTextSize - 1) {
    selectedText_[length] = start[length];
    ++length;
  }
  selectedText_[length] = '\0';
  return selectedText_;
}

}  // namespace tess

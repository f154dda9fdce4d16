// Editing of a one-line text field: the text, the cursor, and the record length that bounds
// the text. Typing past the record length is ignored rather than pushing characters out.
#pragma once

#include <cstddef>
#include <string>

#include "toolkit/Keys.h"

namespace tess::toolkit {

struct LineEdit {
  std::string text;
  size_t cursor = 0;
  size_t limit = 0;

  // Applies an editing or cursor key; false for a key that is not an editing key here
  // (Enter, Escape, Up, Down, Tab, ...), which the form then handles.
  bool Apply(const Key& key);
  void MoveToEnd() { cursor = text.size(); }
};

}  // namespace tess::toolkit

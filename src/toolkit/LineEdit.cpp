/*
 * Applies one decoded key to a line of text, keeping the cursor between 0 and the text's length.
 * The result says whether the key was an editing key, not whether anything changed.
 */
#include "toolkit/LineEdit.h"

namespace tess::toolkit {

bool LineEdit::Apply(const Key& key) {
  // A cursor past the end would make insert throw.
  if (cursor > text.size()) {
    cursor = text.size();
  }
  switch (key.action) {
    case KeyAction::Character:
      // At the limit the character is swallowed, yet the key still counts as handled.
      if (text.size() < limit) {
        text.insert(cursor, 1, static_cast<char>(key.character));
        ++cursor;
      }
      return true;
    case KeyAction::Backspace:
      if (cursor > 0) {
        text.erase(cursor - 1, 1);
        --cursor;
      }
      return true;
    case KeyAction::Delete:
      if (cursor < text.size()) {
        text.erase(cursor, 1);
      }
      return true;
    case KeyAction::Left:
      if (cursor > 0) {
        --cursor;
      }
      return true;
    case KeyAction::Right:
      if (cursor < text.size()) {
        ++cursor;
      }
      return true;
    case KeyAction::Home:
      cursor = 0;
      return true;
    case KeyAction::End:
      cursor = text.size();
      return true;
    default:
      return false;
  }
}

}  // namespace tess::toolkit

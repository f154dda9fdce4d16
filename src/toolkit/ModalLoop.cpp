// The modal loop of a menu window (win_Go): the keys and clicks that move between fields, edit
// a text field and end the loop.
#include "toolkit/Display.h"
#include "toolkit/Keys.h"
#include "toolkit/LineEdit.h"
#include "toolkit/MenuWindow.h"

namespace tess::toolkit {

namespace {
constexpr int kGoOn = -1;
constexpr uint8_t kLeftButton = 0x01;
}  // namespace

int MenuWindow::Go() {
  if (!CanBeCurrent(current_)) {
    const int first = FirstCurrent();
    if (first >= 0) {
      Enter(first);
    }
  }
  Draw();
  if (soundOnOpen_) {
    Owner().SoundPromptOpens();
  }
  lastButtons_ = 0;
  for (;;) {
    const display::Event event = Owner().WaitEvent();
    const int result = event.type == display::EventType::Mouse
                           ? HandleMouse(event.x, event.y, event.buttons)
                           : HandleKey(event.key);
    if (result != kGoOn) {
      return result;
    }
  }
}

int MenuWindow::HandleKey(uint16_t code) {
  const Key key = DecodeKey(code);
  if (key.action == KeyAction::Escape) {
    return 0;
  }
  if (key.action == KeyAction::Enter) {
    return current_ >= 0 ? current_ + 1 : 0;
  }
  if (CanBeCurrent(current_) && GetField(current_).def.kind == FieldKind::Text) {
    Field& field = fields_[static_cast<size_t>(current_)];
    LineEdit edit{field.text, field.cursor, static_cast<size_t>(field.def.recordLength)};
    if (edit.Apply(key)) {
      if (edit.text == field.text && edit.cursor == field.cursor) {
        // A full field, Backspace at its start, Right at its end: nothing happened.
        Owner().SoundRefusedKey();
        return kGoOn;
      }
      field.text = edit.text;
      field.cursor = edit.cursor;
      Owner().Repaint();
      return kGoOn;
    }
  }
  int target = -1;
  switch (key.action) {
    case KeyAction::Up:
    case KeyAction::ShiftTab:
      target = NextCurrent(current_, -1);
      break;
    case KeyAction::Down:
    case KeyAction::Tab:
      target = NextCurrent(current_, 1);
      break;
    case KeyAction::Home:
      target = FirstCurrent();
      break;
    case KeyAction::End:
      target = LastCurrent();
      break;
    default:
      break;
  }
  if (target >= 0 && target != current_) {
    Enter(target);
    Owner().Repaint();
  } else {
    // Nothing moved: past the first or last row, a full text field, a key with no use here.
    Owner().SoundRefusedKey();
  }
  return kGoOn;
}

int MenuWindow::HandleMouse(int x, int y, uint8_t buttons) {
  const bool pressed = (buttons & kLeftButton) != 0 && (lastButtons_ & kLeftButton) == 0;
  lastButtons_ = buttons;
  if (!mouse_ || !pressed) {
    return kGoOn;
  }
  const int field = FieldAt(x, y);
  if (!CanBeCurrent(field)) {
    return kGoOn;
  }
  if (GetField(field).def.kind != FieldKind::Text) {
    return field + 1;
  }
  // A click in a text field puts the cursor under the pointer.
  Enter(field);
  Field& target = fields_[static_cast<size_t>(field)];
  const int cellColumn = x / kCellWidth - innerColumn_ - target.def.column -
                         static_cast<int>(target.def.prompt.size());
  if (cellColumn >= 0 && static_cast<size_t>(cellColumn) < target.text.size()) {
    target.cursor = static_cast<size_t>(cellColumn);
  }
  Owner().Repaint();
  return kGoOn;
}

}  // namespace tess::toolkit

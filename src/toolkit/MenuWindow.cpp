/*
 * Keeps the layout, colours and current field of a window of text fields, and paints them. Field
 * positions are counted in cells from the inner area, and UpdateBox turns that area plus the
 * border into the window's pixel box after a change of size, place or border. Sizing to the fields
 * comes after they and the title are set, and centring comes after size and border, because each
 * step reads what the earlier ones stored. The modal loop changes the same field texts, cursors
 * and current number that Paint reads.
 */
#include "toolkit/MenuWindow.h"

#include <algorithm>

#include "toolkit/Display.h"

namespace tess::toolkit {

namespace {

constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;

// MakeAttribute takes the background first, so handing it the foreground first exchanges the two:
// white on red becomes red on white.
Attribute Swapped(Attribute attribute) {
  return MakeAttribute(Foreground(attribute), Background(attribute));
}

}  // namespace

// The base class is built before the inner size has its values, so it gets an empty box and
// UpdateBox then sets the real one, a single cell at the top left.
MenuWindow::MenuWindow(Display& display) : Window(display, PixelRect{}, 0xF0) {
  UpdateBox();
}

// Negative sizes become 0 because painting and SetFieldText cast them to size_t, where -1 would be
// a huge number. Adding a field may move the vector, so a reference from GetField does not outlast
// this call.
int MenuWindow::AddField(const FieldDef& def) {
  Field field;
  field.def = def;
  field.def.width = std::max(def.width, 0);
  field.def.recordLength = std::max(def.recordLength, 0);
  field.selectable = def.selectable;
  fields_.push_back(field);
  return FieldCount() - 1;
}

int MenuWindow::FindField(std::string_view name) const {
  for (int field = 0; field < FieldCount(); ++field) {
    if (GetField(field).def.name == name) {
      return field;
    }
  }
  return -1;
}

// The number must be that of an existing field; the -1 of FindField has to be caught by the
// caller. The cursor goes behind the last character kept, so typing appends.
void MenuWindow::SetFieldText(int field, std::string_view text) {
  Field& target = fields_[static_cast<size_t>(field)];
  target.text.assign(text.substr(0, static_cast<size_t>(target.def.recordLength)));
  target.cursor = target.text.size();
}

void MenuWindow::SetSelectable(int field, bool selectable) {
  fields_[static_cast<size_t>(field)].selectable = selectable;
  // A field out of reach must not stay current, or Enter would still choose it; with -1, Go picks
  // the first selectable field.
  if (!selectable && current_ == field) {
    current_ = -1;
  }
}

// The colours are worked out from the window and field colours at the time of the call, so
// SetColours belongs before it.
void MenuWindow::HideField(int field) {
  Field& target = fields_[static_cast<size_t>(field)];
  const int background = Background(Colour());
  target.colour = MakeAttribute(Background(fieldColour_), background);
  target.selectedColour = MakeAttribute(Background(fieldColour_), background);
  SetSelectable(field, false);
}

void MenuWindow::ShowField(int field) {
  Field& target = fields_[static_cast<size_t>(field)];
  target.colour.reset();
  target.selectedColour.reset();
  target.selectable = true;
}

void MenuWindow::SetColours(Attribute field, Attribute window, Attribute selected) {
  fieldColour_ = field;
  SetColour(window);
  selectedColour_ = selected;
}

void MenuWindow::SetHeight(int rows) {
  innerHeight_ = std::max(rows, 1);
  UpdateBox();
}

void MenuWindow::SetSize(int columns, int rows) {
  innerWidth_ = std::max(columns, 1);
  innerHeight_ = std::max(rows, 1);
  UpdateBox();
}

void MenuWindow::SizeToFields(int margin) {
  margin = std::max(margin, 0);
  int width = static_cast<int>(title_.size()) + 2;
  int height = 1;
  for (const Field& field : fields_) {
    // A field at column 2 that takes 10 cells needs 13 columns with a margin of 1; one at row 3
    // needs 5 rows, since rows count from 0.
    width = std::max(width, field.def.column + field.Cells() + margin);
    height = std::max(height, field.def.row + 1 + margin);
  }
  innerWidth_ = std::max(width, 1);
  innerHeight_ = height;
  UpdateBox();
}

void MenuWindow::SetBorder(Attribute colour) {
  border_ = true;
  borderColour_ = colour;
  UpdateBox();
}

void MenuWindow::SetTitle(std::string_view title) {
  title_.assign(title);
}

void MenuWindow::Center() {
  const int frame = border_ ? 2 : 0;
  const int width = innerWidth_ + frame;
  const int height = innerHeight_ + frame;
  // On 80 columns a bordered box of inner width 20 takes 22, so its frame starts at 29 and the
  // inner area at 30. A box wider than the screen starts at column 0 instead of a negative one.
  innerColumn_ = std::max((Owner().Columns() - width) / 2, 0) + frame / 2;
  innerRow_ = std::max((Owner().Rows() - height) / 2, 0) + frame / 2;
  UpdateBox();
}

void MenuWindow::SetHelpLine(int screenRow, Attribute colour) {
  helpRow_ = screenRow;
  helpColour_ = colour;
}

void MenuWindow::GotoField(int field) {
  if (CanBeCurrent(field)) {
    Enter(field);
  }
}

void MenuWindow::Draw() {
  if (!CanBeCurrent(current_)) {
    current_ = -1;
  }
  Show();
}

int MenuWindow::FieldAt(int x, int y) const {
  // Division rounds towards zero, so without this test a pixel just left of or above the screen
  // would count as column or row 0.
  if (x < 0 || y < 0) {
    return -1;
  }
  const int column = x / kCellWidth - innerColumn_;
  const int row = y / kCellHeight - innerRow_;
  // Fields that cannot be selected are found too, so the caller checks; where fields overlap, the
  // lowest number wins.
  for (int field = 0; field < FieldCount(); ++field) {
    const Field& candidate = GetField(field);
    if (candidate.def.row == row && column >= candidate.def.column &&
        column < candidate.def.column + candidate.Cells()) {
      return field;
    }
  }
  return -1;
}

bool MenuWindow::CanBeCurrent(int field) const {
  return field >= 0 && field < FieldCount() && GetField(field).selectable;
}

// The search starts beside `from`, which may therefore be -1 or FieldCount() to find the first or
// last selectable field. It does not wrap round, and `step` must not be 0.
int MenuWindow::NextCurrent(int from, int step) const {
  for (int field = from + step; field >= 0 && field < FieldCount(); field += step) {
    if (CanBeCurrent(field)) {
      return field;
    }
  }
  return -1;
}

void MenuWindow::Enter(int field) {
  current_ = field;
  Field& target = fields_[static_cast<size_t>(field)];
  target.cursor = target.text.size();
}

void MenuWindow::UpdateBox() {
  const int frame = border_ ? 1 : 0;
  PixelRect box;
  box.left = (innerColumn_ - frame) * kCellWidth;
  box.top = (innerRow_ - frame) * kCellHeight;
  // Right and bottom lie just past the last cell: inner column 30, width 20 and a border give
  // cells 29 to 50, so the box ends at 51 * kCellWidth.
  box.right = (innerColumn_ + innerWidth_ + frame) * kCellWidth;
  box.bottom = (innerRow_ + innerHeight_ + frame) * kCellHeight;
  SetBox(box);
}

// The fill covers the border cells as well, so it has to come first; the help line may lie outside
// the box and is painted last.
void MenuWindow::Paint(Canvas& canvas) const {
  FillBox(canvas);
  if (border_) {
    PaintBorder(canvas);
  }
  for (int field = 0; field < FieldCount(); ++field) {
    PaintField(canvas, field);
  }
  PaintHelp(canvas);
}

void MenuWindow::PaintBorder(Canvas& canvas) const {
  const int left = innerColumn_ - 1;
  const int top = innerRow_ - 1;
  const int right = innerColumn_ + innerWidth_;
  const int bottom = innerRow_ + innerHeight_;
  for (int column = left + 1; column < right; ++column) {
    canvas.PutChar(column, top, kHorizontal, borderColour_);
    canvas.PutChar(column, bottom, kHorizontal, borderColour_);
  }
  for (int row = top + 1; row < bottom; ++row) {
    canvas.PutChar(left, row, kVertical, borderColour_);
    canvas.PutChar(right, row, kVertical, borderColour_);
  }
  canvas.PutChar(left, top, kTopLeft, borderColour_);
  canvas.PutChar(right, top, kTopRight, borderColour_);
  canvas.PutChar(left, bottom, kBottomLeft, borderColour_);
  canvas.PutChar(right, bottom, kBottomRight, borderColour_);
  if (!title_.empty()) {
    // Two columns fewer than the inner width leave at least one cell of the edge on either side of
    // a title. It is painted after the edge, which would otherwise cover it.
    const std::string_view title =
        std::string_view(title_).substr(0, static_cast<size_t>(std::max(innerWidth_ - 2, 0)));
    const int column = innerColumn_ + (innerWidth_ - static_cast<int>(title.size())) / 2;
    canvas.PutText(column, top, title, borderColour_);
  }
}

void MenuWindow::PaintField(Canvas& canvas, int number) const {
  const Field& field = GetField(number);
  const bool current = number == current_ && field.selectable;
  const Attribute colour = current ? field.selectedColour.value_or(selectedColour_)
                                   : field.colour.value_or(fieldColour_);
  int column = innerColumn_ + field.def.column;
  const int row = innerRow_ + field.def.row;
  canvas.PutText(column, row, field.def.prompt, colour);
  column += static_cast<int>(field.def.prompt.size());

  // A record longer than the field scrolls so that the cursor stays in sight.
  const size_t width = static_cast<size_t>(field.def.width);
  size_t offset = 0;
  if (field.def.kind == FieldKind::Text && field.def.recordLength > field.def.width &&
      field.cursor >= width && width > 0) {
    // With width 10 and cursor 12 the offset is 3, which puts the cursor in cell 9, the last one.
    // This holds for fields that are not current too, so a long text shows its end.
    offset = field.cursor - width + 1;
  }
  for (size_t cell = 0; cell < width; ++cell) {
    const size_t index = offset + cell;
    const uint8_t character =
        index < field.text.size() ? static_cast<uint8_t>(field.text[index]) : field.def.fill;
    canvas.PutChar(column + static_cast<int>(cell), row, character, colour);
  }
  if (current && field.def.kind == FieldKind::Text && width > 0) {
    // A full field has its cursor after the last cell; it then rests on the last character,
    // which stays in sight rather than being painted over by the fill.
    const size_t cell = std::min(field.cursor - offset, width - 1);
    const size_t index = offset + cell;
    const uint8_t character =
        index < field.text.size() ? static_cast<uint8_t>(field.text[index]) : field.def.fill;
    canvas.PutChar(column + static_cast<int>(cell), row, character, Swapped(colour));
  }
}

void MenuWindow::PaintHelp(Canvas& canvas) const {
  if (helpRow_ < 0 || !CanBeCurrent(current_)) {
    return;
  }
  // The line is padded with blanks to the full screen width, so a short help text leaves nothing
  // of a longer one behind; a text that is too long is cut.
  std::string line(static_cast<size_t>(canvas.Columns()), ' ');
  const std::string& help = GetField(current_).def.help;
  line.replace(0, std::min(help.size(), line.size()), help.substr(0, line.size()));
  canvas.PutText(0, helpRow_, line, helpColour_);
}

}  // namespace tess::toolkit

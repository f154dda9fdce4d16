// A window of fields in text cells: the chooser, the message box and the clinic-name form are
// all menu windows. It keeps the toolkit's colour triple (field, window, selected field), an
// optional border with a title, the current field and a help line, and runs the modal loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Field.h"
#include "toolkit/Window.h"

namespace tess::toolkit {

class MenuWindow : public Window {
 public:
  explicit MenuWindow(Display& display);

  // menu_Printf of one field; returns its number.
  int AddField(const FieldDef& def);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  int FindField(std::string_view name) const;  // -1 when there is none
  const Field& GetField(int field) const { return fields_[static_cast<size_t>(field)]; }

  void SetFieldText(int field, std::string_view text);  // cut to the record length
  const std::string& FieldText(int field) const { return GetField(field).text; }
  void SetSelectable(int field, bool selectable);
  // Drawn in a colour whose foreground is the window's background, selected or not, and out
  // of reach of keys and mouse.
  void HideField(int field);
  // Back to the window's colours and selectable.
  void ShowField(int field);

  // sed_SetColors.
  void SetColours(Attribute field, Attribute window, Attribute selected);
  Attribute FieldColour() const { return fieldColour_; }
  Attribute SelectedColour() const { return selectedColour_; }
  // Inner size in cells; SizeToFields fits it to the fields (and the title), plus `margin`
  // free cells right of and below the last ones.
  void SetHeight(int rows);
  void SetSize(int columns, int rows);
  void SizeToFields(int margin = 0);
  void SetBorder(Attribute colour);
  void SetTitle(std::string_view title);
  void Center();  // on the screen's cells
  void SetMouse(bool enabled) { mouse_ = enabled; }
  // A prompt sounds once it is drawn, as a message box does.
  void SetSoundOnOpen(bool enabled) { soundOnOpen_ = enabled; }
  // The current field's help text is shown across the screen row while the loop runs.
  void SetHelpLine(int screenRow, Attribute colour);

  void GotoField(int field);  // ignored for a field that cannot be current
  int CurrentField() const { return current_; }
  // sed_Draw: shows the window and repaints the screen.
  void Draw();
  // win_Go: waits for the operator. The number of the field that ended the loop plus 1, or 0
  // for Escape.
  int Go();

  int InnerColumn() const { return innerColumn_; }
  int InnerRow() const { return innerRow_; }
  int InnerWidth() const { return innerWidth_; }
  int InnerHeight() const { return innerHeight_; }
  // The field under a pixel of the screen, or -1.
  int FieldAt(int x, int y) const;

  void Paint(Canvas& canvas) const override;

 private:
  bool CanBeCurrent(int field) const;
  int NextCurrent(int from, int step) const;  // -1 when there is none that way
  int FirstCurrent() const { return NextCurrent(-1, 1); }
  int LastCurrent() const { return NextCurrent(FieldCount(), -1); }
  void Enter(int field);
  void UpdateBox();
  // One event of the loop: the loop's result, or -1 to go on.
  int HandleKey(uint16_t code);
  int HandleMouse(int x, int y, uint8_t buttons);
  void PaintBorder(Canvas& canvas) const;
  void PaintField(Canvas& canvas, int field) const;
  void PaintHelp(Canvas& canvas) const;

  std::vector<Field> fields_;
  Attribute fieldColour_ = 0xF0;
  Attribute selectedColour_ = 0x4F;
  bool border_ = false;
  Attribute borderColour_ = 0xF0;
  std::string title_;
  int innerColumn_ = 0;
  int innerRow_ = 0;
  int innerWidth_ = 1;
  int innerHeight_ = 1;
  bool mouse_ = false;
  bool soundOnOpen_ = false;
  uint8_t lastButtons_ = 0;
  int helpRow_ = -1;
  Attribute helpColour_ = 0xF0;
  int current_ = -1;
};

}  // namespace tess::toolkit

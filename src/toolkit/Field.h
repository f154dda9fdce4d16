// The fields of a menu window, as the toolkit's field markup would describe them: where the
// field sits (row and column inside the window), how many cells it shows (width) over how many
// characters it holds (record length), and what it does. Fields are numbered in the order they
// are added, which is the order the keys move through them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "toolkit/Colour.h"

namespace tess::toolkit {

enum class FieldKind {
  DisplayOnly,  // a row of text; chooses when selectable (the chooser's rows)
  Text,         // a one-line text field, edited in place
  Button,       // chooses when Enter is pressed on it or it is clicked
};

struct FieldDef {
  int row = 0;
  int column = 0;
  int width = 0;
  int recordLength = 0;
  FieldKind kind = FieldKind::DisplayOnly;
  bool selectable = true;
  std::string name;    // for lookups by name; may be empty
  std::string prompt;  // text drawn before a text field's cells, in the field's colours
  char fill = ' ';     // shown in the cells after the text, so a text field shows its length
  std::string help;    // shown on the help line while the field is current
};

struct Field {
  FieldDef def;
  std::string text;  // never longer than the record length
  bool selectable = true;
  std::optional<Attribute> colour;          // overrides the window's field colour
  std::optional<Attribute> selectedColour;  // overrides the window's selected colour
  size_t cursor = 0;                        // text fields: position in `text`

  int Cells() const { return static_cast<int>(def.prompt.size()) + def.width; }
};

}  // namespace tess::toolkit

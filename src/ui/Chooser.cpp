// The chooser: one centred menu window kept for the whole run, showing a title row and item
// rows for the language menu, the main menu, every confirmation and every status line.
#include <string>
#include <vector>

#include "display/Transcript.h"
#include "toolkit/Display.h"
#include "toolkit/MenuWindow.h"
#include "ui/MainWindow.h"

namespace tess {

namespace {

constexpr int kChooserColumn = 3;
constexpr toolkit::Attribute kChooserColour = 0xF0;    // black on white
constexpr toolkit::Attribute kChooserSelected = 0x4F;  // white on red
constexpr int kFallbackRows = 12;
constexpr int kFallbackWidth = 80;

}  // namespace

// The chooser stays drawn with the row the source picked; a row it does not have is Escape.
int MainWindow::TakeAnswer(QuestionKind kind, const std::string& shownTitle, int given) {
  const std::optional<int> answer = answers_->Choice(kind, shownTitle);
  const int chosen = answer && *answer >= 0 && *answer < given ? *answer : -1;
  if (chosen >= 0) {
    chooser_->GotoField(firstItemField_ + chosen);
  }
  chooser_->Draw();
  transcript_->Chosen(chosen);
  return chosen;
}

bool MainWindow::OpenChooser(int itemRows, int fieldWidth, int recordLength) {
  if (chooser_ != nullptr || display_ == nullptr || itemRows < 0) {
    return false;
  }
  auto menu = std::make_unique<toolkit::MenuWindow>(*display_);
  for (int k = 0; k <= itemRows; ++k) {
    toolkit::FieldDef row;
    row.row = k == 0 ? 0 : k * rowSpacing_ + 1;
    row.column = kChooserColumn;
    row.width = fieldWidth;
    row.recordLength = recordLength;
    menu->AddField(row);
  }
  menu->SetColours(kChooserColour, kChooserColour, kChooserSelected);
  menu->SizeToFields();
  menu->SetHeight(itemRows * rowSpacing_ + 2);
  menu->Center();
  menu->SetMouse(true);
  menu->SetSelectable(0, false);
  firstItemField_ = 1;
  itemCount_ = itemRows;
  chooser_ = std::move(menu);
  return true;
}

int MainWindow::Ask(QuestionKind kind, const char* title,
                    std::initializer_list<const char*> items) {
  if (chooser_ == nullptr && !OpenChooser(kFallbackRows, kFallbackWidth, kFallbackWidth)) {
    return -1;
  }
  toolkit::MenuWindow& menu = *chooser_;
  menu.SetFieldText(0, SelectText(title));
  const std::string shownTitle = menu.FieldText(0);

  std::vector<std::string> shownItems;
  int given = 0;
  for (const char* item : items) {
    if (given >= itemCount_) {
      break;  // items beyond the rows of the chooser are not shown
    }
    const int field = firstItemField_ + given;
    menu.ShowField(field);
    menu.SetFieldText(field, SelectText(item));
    shownItems.push_back(menu.FieldText(field));
    ++given;
  }
  for (int k = given; k < itemCount_; ++k) {
    const int field = firstItemField_ + k;
    menu.SetFieldText(field, "");
    menu.HideField(field);
  }
  transcript_->Choose(shownTitle, shownItems);

  if (given == 0) {
    menu.Draw();
    return -1;  // a status line: the title stays on the screen, nothing waits
  }
  const int start = initialChoice_ >= 0 && initialChoice_ < given ? initialChoice_ : 0;
  menu.GotoField(firstItemField_ + start);
  if (answers_ != nullptr) {
    return TakeAnswer(kind, shownTitle, given);
  }
  const int field = menu.Go() - 1;
  const int chosen =
      field >= firstItemField_ && field < firstItemField_ + given ? field - firstItemField_ : -1;
  transcript_->Chosen(chosen);
  return chosen;
}

}  // namespace tess

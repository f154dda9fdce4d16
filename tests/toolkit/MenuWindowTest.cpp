#include <string>
#include <vector>

#include "KeyCodes.h"
#include "ToolkitFixture.h"
#include "toolkit/MenuWindow.h"

namespace tess::testing {
namespace {

using toolkit::FieldDef;
using toolkit::FieldKind;
using toolkit::MenuWindow;

// A form shaped like the clinic-name form: a text field, then two buttons.
class FormTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = std::make_unique<MenuWindow>(*display);
    FieldDef text;
    text.row = 1;
    text.column = 1;
    text.prompt = " Name: ";
    text.width = 10;
    text.recordLength = 10;
    text.kind = FieldKind::Text;
    text.help = "Type a name";
    form->AddField(text);
    FieldDef save;
    save.row = 3;
    save.column = 20;
    save.width = 5;
    save.recordLength = 5;
    save.kind = FieldKind::Button;
    save.name = "Save";
    save.help = "Save it";
    form->SetFieldText(form->AddField(save), " Save");
    FieldDef cancel = save;
    cancel.column = 28;
    cancel.width = 7;
    cancel.recordLength = 7;
    cancel.name = "Cancel";
    cancel.help = "Forget it";
    form->SetFieldText(form->AddField(cancel), " Cancel");
    form->SetColours(0x8E, 0x87, 0x4F);
    form->SetBorder(0x7C);
    form->SetTitle("Form");
    form->SizeToFields();
    form->Center();
    form->SetMouse(true);
    form->SetHelpLine(37, 0x1C);
    form->SetFieldText(0, "abc");
    form->GotoField(0);
  }
  std::unique_ptr<MenuWindow> form;
};

struct FormCase {
  std::vector<uint16_t> keys;
  int result;
  std::string text;
};

class FormKeysTest : public FormTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormKeysTest, EndsOnTheFieldThatEndedIt) {
  for (uint16_t key : GetParam().keys) {
    fake->PushKey(key);
  }
  EXPECT_EQ(form->Go(), GetParam().result);
  EXPECT_EQ(form->FieldText(0), GetParam().text);
  EXPECT_EQ(fake->overruns, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormKeysTest,
    ::testing::Values(FormCase{{kEnter}, 1, "abc"},                    // Enter in the text field
                      FormCase{{kTab, kEnter}, 2, "abc"},              // Save
                      FormCase{{kDown, kDown, kEnter}, 3, "abc"},      // Cancel
                      FormCase{{kTab, kTab, kTab, kEnter}, 3, "abc"},  // no wrap past the end
                      FormCase{{kTab, kTab, kShiftTab, kEnter}, 2, "abc"},
                      FormCase{{kTab, kUp, kUp, kEnter}, 1, "abc"}, FormCase{{kEsc}, 0, "abc"},
                      FormCase{{'d', kBackspace, kBackspace, 'X', kEnter}, 1, "abX"},
                      // Home and End edit inside the text field rather than jump fields.
                      FormCase{{kHome, '>', kEnd, '<', kEnter}, 1, ">abc<"},
                      FormCase{{'x', kTab, kEsc}, 0, "abcx"}));

TEST_F(FormTest, ClickOnAButtonChoosesItAndTheHelpLineFollowsTheField) {
  fake->PushKey(kTab);
  fake->PushKey(kTab);
  fake->PushKey(kEsc);
  form->Go();
  // At the last wait the Cancel button was current.
  EXPECT_EQ(fake->WaitRow(37).substr(0, 9), "Forget it");
  EXPECT_EQ(fake->waitCells[37 * 88].attribute, 0x1C);

  const toolkit::Field& save = form->GetField(1);
  const int x = (form->InnerColumn() + save.def.column + 1) * 8;
  const int y = (form->InnerRow() + save.def.row) * 14 + 3;
  fake->PushClick(x, y);
  EXPECT_EQ(form->Go(), 2);
}

TEST_F(FormTest, CurrentFieldIsDrawnInTheSelectedColourWithTheCursorAtTheEnd) {
  fake->PushKey(kEsc);
  form->Go();
  const int row = form->InnerRow() + 1;
  const int promptColumn = form->InnerColumn() + 1;
  const int textColumn = promptColumn + 7;
  EXPECT_EQ(fake->waitCells[static_cast<size_t>(row * 88 + promptColumn)].attribute, 0x4F);
  EXPECT_EQ(fake->WaitRow(row).substr(static_cast<size_t>(textColumn), 3), "abc");
  // The cursor cell after "abc" shows in swapped colours.
  EXPECT_EQ(fake->waitCells[static_cast<size_t>(row * 88 + textColumn + 3)].attribute, 0xF4);
  // The buttons are in the field colour, the title on the border.
  const int buttonRow = form->InnerRow() + 3;
  EXPECT_EQ(
      fake->waitCells[static_cast<size_t>(buttonRow * 88 + form->InnerColumn() + 21)].attribute,
      0x8E);
  EXPECT_NE(fake->WaitRow(form->InnerRow() - 1).find("Form"), std::string::npos);
}

TEST_F(FormTest, AFullFieldKeepsItsLastCharacterInSight) {
  form->SetFieldText(0, "abcdefghij");
  fake->PushKey(kEsc);
  form->Go();
  const int row = form->InnerRow() + 1;
  const int textColumn = form->InnerColumn() + 1 + 7;
  EXPECT_EQ(fake->WaitRow(row).substr(static_cast<size_t>(textColumn), 10), "abcdefghij");
  // The cursor rests on the last character.
  EXPECT_EQ(fake->waitCells[static_cast<size_t>(row * 88 + textColumn + 9)].attribute, 0xF4);
}

// The short chime answers a key that changes nothing: past the last field, typing into a full
// text field, a function key. Keys that move or edit stay silent.
TEST_F(FormTest, KeysThatDoNothingSoundTheShortChime) {
  struct Case {
    std::vector<uint16_t> keys;
    size_t chimes;
  };
  const Case cases[] = {
      {{kTab, kTab, kEsc}, 0},        // moves
      {{'d', kBackspace, kEsc}, 0},   // edits
      {{kTab, kTab, kTab, kEsc}, 1},  // no field past Cancel
      {{kShiftTab, kEsc}, 1},         // none before the text field
      {{0x3B00, kEsc}, 1},            // F1
      {{'1', '2', '3', '4', '5', '6', '7', '8', '9', kEsc},
       1},  // "ab" + 8 fill the 10; the 9th does not fit
  };
  for (const Case& c : cases) {
    form->SetFieldText(0, "ab");
    form->GotoField(0);
    fake->sounds.clear();
    for (uint16_t key : c.keys) {
      fake->PushKey(key);
    }
    form->Go();
    const std::vector<std::pair<int, int>> chimes(c.chimes, {1500, 5});
    EXPECT_EQ(fake->sounds, chimes) << c.keys.size() << " keys";
  }
  EXPECT_EQ(fake->overruns, 0);
}

TEST_F(ToolkitTest, HomeAndEndJumpBetweenRowsOfAChooser) {
  MenuWindow menu(*display);
  for (int row = 0; row < 4; ++row) {
    FieldDef def;
    def.row = row;
    def.width = 5;
    def.recordLength = 5;
    menu.AddField(def);
  }
  menu.HideField(3);
  menu.SizeToFields();
  fake->PushKeys({kEnd, kEnter});
  EXPECT_EQ(menu.Go(), 3);  // field 2: the last one that can be current
  fake->PushKeys({kEnd, kHome, kEnter});
  EXPECT_EQ(menu.Go(), 1);
  menu.ShowField(3);
  fake->PushKeys({kEnd, kEnter});
  EXPECT_EQ(menu.Go(), 4);
}

TEST_F(ToolkitTest, ClickWithoutMouseHandlingIsIgnored) {
  MenuWindow menu(*display);
  FieldDef def;
  def.width = 5;
  def.recordLength = 5;
  def.kind = FieldKind::Button;
  menu.AddField(def);
  menu.SizeToFields();
  fake->PushClick(menu.InnerColumn() * 8 + 1, menu.InnerRow() * 14 + 1);
  fake->PushKey(kEsc);
  EXPECT_EQ(menu.Go(), 0);
}

TEST_F(ToolkitTest, WindowsLeaveTheScreenWhenDestroyed) {
  {
    MenuWindow menu(*display);
    FieldDef def;
    def.width = 5;
    def.recordLength = 5;
    menu.SetFieldText(menu.AddField(def), "HELLO");
    menu.SizeToFields();
    menu.Center();
    menu.Draw();
    EXPECT_NE(fake->Row(menu.InnerRow()).find("HELLO"), std::string::npos);
  }
  for (int row = 0; row < fake->rows; ++row) {
    EXPECT_EQ(fake->Row(row).find("HELLO"), std::string::npos);
  }
}

}  // namespace
}  // namespace tess::testing

namespace tess::testing {
namespace {

TEST_F(ToolkitTest, TextLongerThanItsFieldScrollsToKeepTheCursorInSight) {
  toolkit::MenuWindow menu(*display);
  toolkit::FieldDef def;
  def.width = 5;
  def.recordLength = 10;
  def.kind = toolkit::FieldKind::Text;
  def.fill = '.';
  menu.AddField(def);
  menu.SizeToFields();
  menu.Center();
  menu.GotoField(0);
  fake->PushText("abcdefgh");
  fake->PushKey(0x011B);
  EXPECT_EQ(menu.Go(), 0);
  EXPECT_EQ(menu.FieldText(0), "abcdefgh");
  const std::string row = fake->WaitRow(menu.InnerRow());
  // The cursor after "h" is the last cell: "efgh" and the cursor's fill before it.
  EXPECT_EQ(row.substr(static_cast<size_t>(menu.InnerColumn()), 5), "efgh.");
}

}  // namespace
}  // namespace tess::testing

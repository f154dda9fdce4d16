/*
 * Drives the clinic name form with queued keys and clicks, and checks what it leaves in
 * clinic.cnf, in the transcript and on the fake screen. A test sets up the folder, queues its
 * input and then calls Edit, which runs the form to its end. The input therefore has to be queued
 * first, including the Enter that closes an error box. File tests compare exact bytes, and layout
 * tests read the frame kept from the last wait, which is still there after the form has closed.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "TestFolder.h"
#include "platform/FaultInjection.h"
#include "ui/ClinicNameEditor.h"

namespace tess::testing {
namespace {

// Works both ways: given to Start it leaves clinic.cnf out, and ClinicFile returns it when there
// is no such file. An absent file thus stays distinct from an empty one, which reads as "".
constexpr const char* kMissing = "<missing>";

class ClinicNameTest : public ::testing::Test {
 protected:
  // Writes qvb.exe because the form opens only where the product is installed; one test removes it
  // again to see the refusal.
  void SetUp() override {
    auto backend = std::make_unique<FakeBackend>();
    // The plain pointer is taken before the move gives the backend to the window, so it must not
    // be used once the window is gone.
    fake = backend.get();
    window.UseBackend(std::move(backend));
    ASSERT_TRUE(window.OpenDisplay("t", "t", 96, 16, 704, 560));
    WriteHostFile(folder.HostFile("qvb.exe"), "MZ");
  }
  void Start(const char* content) {
    if (std::string(content) != kMissing) {
      WriteHostFile(folder.HostFile("clinic.cnf"), content);
    }
  }
  // True means the form ran and nothing failed, so Escape and Cancel give true as well. False
  // comes from a missing product or a file that cannot be written.
  bool Edit() { return EditClinicName(window, folder.Path()); }
  // The clinic file's bytes, or kMissing.
  std::string ClinicFile() const {
    const std::string path = folder.HostFile("clinic.cnf");
    return std::filesystem::exists(path) ? ReadHostFile(path) : kMissing;
  }

  // Declared before window, which is constructed with it and writes to it; members are built in
  // this order and destroyed in reverse.
  display::MemoryTranscript transcript;
  TestFolder folder;
  MainWindow window{"c:\\tess\\setup_tess.exe", transcript};
  FakeBackend* fake = nullptr;
};

struct EditCase {
  const char* name;
  const char* before;
  std::vector<uint16_t> keys;
  std::string shown;  // the text the form starts with
  std::string after;  // the file afterwards
  // In the cases below 0 is Escape, 1 Enter in the name field, 2 Save and 3 Cancel; the file
  // changes on 2 alone.
  int result;         // the modal loop's result
};

class ClinicEditCase : public ClinicNameTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ClinicEditCase, WritesOnlyOnSave) {
  const EditCase& c = GetParam();
  Start(c.before);
  for (uint16_t key : c.keys) {
    fake->PushKey(key);
  }
  EXPECT_TRUE(Edit());
  EXPECT_EQ(ClinicFile(), c.after);
  EXPECT_EQ(fake->overruns, 0);
  const std::vector<std::string> lines = transcript.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "form Edit Clinic Name | " + c.shown);
  // Eleven characters cover "form-end 2 " with its closing space, so this holds for one-digit
  // results. The text after it is left out because an edit that was not saved differs from both
  // shown and after.
  EXPECT_EQ(lines[1].substr(0, 11), "form-end " + std::to_string(c.result) + " ");
}

// 36 characters: 26 letters and 10 digits. Its first 29 end in "Z012". It must stay above
// kFirst29, which is initialised from it.
const std::string kLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const std::string kFirst29 = kLong.substr(0, 29);

// Tab or Down moves from the name to Save, and a second Tab to Cancel. The cases that keep the
// file type or delete something first, so an edit written by mistake would show. GoogleTest
// appends each name to the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClinicEditCase,
    ::testing::Values(
        EditCase{"MissingFileStartsEmpty",
                 kMissing,
                 {'A', 'c', 'm', 'e', kTab, kEnter},
                 "",
                 "Acme\r\n",
                 2},
        EditCase{"LongLineShowsAndSavesItsFirst29",
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\r\nmore\r\n",
                 {kTab, kEnter},
                 kFirst29,
                 kFirst29 + "\r\n",
                 2},
        EditCase{"SeveralLinesSaveAsOne",
                 "First\r\nSecond\r\n",
                 {kTab, kEnter},
                 "First",
                 "First\r\n",
                 2},
        EditCase{"EmptySaveWritesALineEnd", kMissing, {kTab, kEnter}, "", "\r\n", 2},
        EditCase{"EmptyFileStartsEmpty", "", {kDown, kEnter}, "", "\r\n", 2},
        EditCase{"TypingAtTheEnd",
                 "Clinica\r\n",
                 {' ', 'S', 'u', 'r', kTab, kEnter},
                 "Clinica",
                 "Clinica Sur\r\n",
                 2},
        EditCase{
            "EscapeKeepsTheFile", "Old Clinic\r\n", {'X', kEsc}, "Old Clinic", "Old Clinic\r\n", 0},
        EditCase{"CancelKeepsTheFile",
                 "Old Clinic\r\n",
                 {kBackspace, kTab, kTab, kEnter},
                 "Old Clinic",
                 "Old Clinic\r\n",
                 3},
        EditCase{"EnterInTheFieldKeepsTheFile",
                 "Old Clinic\r\n",
                 {'X', kEnter},
                 "Old Clinic",
                 "Old Clinic\r\n",
                 1},
        EditCase{"EscapeWithoutAFileWritesNone", kMissing, {'X', kEsc}, "", kMissing, 0}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Of the 40 letters typed, a to z and then a, b, c fill the 29 places (26 + 3); the other 11 are
// dropped and do not replace earlier ones.
TEST_F(ClinicNameTest, FieldHoldsAtMost29Characters) {
  for (int i = 0; i < 40; ++i) {
    fake->PushKey(static_cast<uint16_t>('a' + i % 26));
  }
  fake->PushKeys({kTab, kEnter});
  EXPECT_TRUE(Edit());
  EXPECT_EQ(ClinicFile(), "abcdefghijklmnopqrstuvwxyzabc\r\n");
}

TEST_F(ClinicNameTest, TranscriptCarriesTheResultAndTheText) {
  Start("Old\r\n");
  // Editing starts at the end of the text: Backspace makes "Old" into "Ol", and N makes it "OlN".
  fake->PushKeys({kBackspace, 'N', kTab, kEnter});
  EXPECT_TRUE(Edit());
  const std::vector<std::string> expected = {"form Edit Clinic Name | Old", "form-end 2 | OlN"};
  EXPECT_EQ(transcript.Lines(), expected);
}

TEST_F(ClinicNameTest, WithoutTheProductTheFormNeverOpens) {
  std::remove(folder.HostFile("qvb.exe").c_str());
  Start("Kept\r\n");
  window.SetLanguage(1);
  // This Enter closes the message box.
  fake->PushKey(kEnter);
  EXPECT_FALSE(Edit());
  EXPECT_EQ(transcript.Lines(), std::vector<std::string>{"message  | Instalar Tesselora primero"});
  EXPECT_EQ(ClinicFile(), "Kept\r\n");
}

TEST_F(ClinicNameTest, FileThatCannotBeWrittenIsReportedAndKept) {
  Start("Locked\r\n");
  MakeHostFileReadOnly(folder.HostFile("clinic.cnf"));
  // The first Enter presses Save, the second closes the error box that follows.
  fake->PushKeys({'!', kTab, kEnter, kEnter});
  EXPECT_FALSE(Edit());
  EXPECT_EQ(ClinicFile(), "Locked\r\n");
  const std::vector<std::string> lines = transcript.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "message  | Error creating clinic.cnf");
  EXPECT_EQ(fake->overruns, 0);
}

// A disk that another program keeps full: the save fails before the first byte, part-way
// through the name, or when the name is pushed to the disk; each time the box says so and the old
// name stays, with nothing else left beside it.
TEST_F(ClinicNameTest, ASaveOnAFullDiskKeepsTheOldName) {
  // Kept as functions so that each fault is armed in its own round, after Start has written the
  // old file without it.
  const std::vector<std::function<void()>> faults = {[] { platform::FailWritesAfter(0); },
                                                     [] { platform::FailWritesAfter(6); },
                                                     [] { platform::FailDiskFlushes(); }};
  for (size_t i = 0; i < faults.size(); ++i) {
    SCOPED_TRACE(i);
    // The transcript grows over all rounds, so each round looks only at the lines from here on.
    const size_t first = transcript.Lines().size();
    Start("Clinica del Norte\r\nsecond line\r\n");
    fake->PushKeys({' ', 'S', 'A', kTab, kEnter, kEnter});
    faults[i]();
    const char* shown = nullptr;
    EXPECT_FALSE(EditClinicName(window, folder.Path(), &shown));
    // Cleared before the next round, whose Start has to write the file again.
    platform::ClearWriteFaults();
    EXPECT_STREQ(shown, kClinicFileErrorText);
    EXPECT_EQ(ClinicFile(), "Clinica del Norte\r\nsecond line\r\n");
    // A temporary file left behind by the failed save would make this 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.HostPath()),
                            std::filesystem::directory_iterator()),
              2)
        << "qvb.exe and clinic.cnf only";
    const std::vector<std::string> lines(transcript.Lines().begin() + first,
                                         transcript.Lines().end());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "form-end 2 | Clinica del Norte SA");
    EXPECT_EQ(lines[2], "message  | Error creating clinic.cnf");
  }
}

TEST_F(ClinicNameTest, SpanishTitleAndHelpOnTheBottomLine) {
  window.SetLanguage(1);
  fake->PushKeys({kTab, kEsc});
  EXPECT_TRUE(Edit());
  // The accented letter is expected as its two UTF-8 bytes. Nothing follows the bar because there
  // is no clinic file.
  EXPECT_EQ(transcript.Lines().front(), "form Editar el Nombre de la Cl\xC3\xADnica | ");
  // At the last wait the Save button was current.
  EXPECT_EQ(fake->WaitRow(fake->rows - 1).substr(0, 15), "Guardar Cambios");
  // Cells are stored row by row, so this is the first cell of the bottom row. The high digit of an
  // attribute is the background, the low one the text colour.
  EXPECT_EQ(fake->waitCells[static_cast<size_t>((fake->rows - 1) * fake->columns)].attribute, 0x1C);
}

TEST_F(ClinicNameTest, EnglishHelpFollowsTheCurrentField) {
  fake->PushKeys({kEsc});
  Edit();
  EXPECT_EQ(fake->WaitRow(fake->rows - 1).substr(0, 42),
            "Edit name and then click Save to record it");
  // Escape comes last, so the frame kept from the final wait shows the help for the field the Tabs
  // reached, here Cancel.
  fake->PushKeys({kTab, kTab, kEsc});
  Edit();
  EXPECT_EQ(fake->WaitRow(fake->rows - 1).substr(0, 15), "Discard Changes");
}

TEST_F(ClinicNameTest, FormLayoutAndColours) {
  Start("Name\r\n");
  fake->PushKeys({kEsc});
  Edit();
  const int promptRow = fake->WaitRowShowing(" Clinic Name: Name");
  ASSERT_GE(promptRow, 0);
  const std::string row = fake->WaitRow(promptRow);
  const size_t promptColumn = row.find(" Clinic Name: ");
  // The field's 29 places: the name, then the free ones marked.
  EXPECT_EQ(row.substr(promptColumn + 14, 30), "Name" + std::string(25, '_') + " ");
  // The prompt is at form column 1, so promptColumn - 1 is form column 0 and the border lies one
  // further left.
  const std::string buttons = fake->WaitRow(promptRow + 2);
  // Save at column 48 and Cancel at 56 of the form, the prompt at column 1.
  EXPECT_EQ(buttons.find(" Save"), promptColumn - 1 + 48);
  EXPECT_EQ(buttons.find(" Cancel"), promptColumn - 1 + 56);
  const auto attributeAt = [this](size_t column, int r) {
    return fake->waitCells[static_cast<size_t>(r * fake->columns) + column].attribute;
  };
  EXPECT_EQ(attributeAt(promptColumn, promptRow), 0x4F);               // current: white on red
  EXPECT_EQ(attributeAt(buttons.find(" Save"), promptRow + 2), 0x8E);  // yellow on dark grey
  EXPECT_EQ(attributeAt(promptColumn - 1, promptRow), 0x87);           // the window
  EXPECT_NE(fake->WaitRow(promptRow - 2).find("Edit Clinic Name"), std::string::npos);
  EXPECT_EQ(attributeAt(promptColumn - 2, promptRow), 0x7C);  // the border
  // As much room after Cancel and below the buttons as before the prompt and above it.
  const size_t afterCancel = buttons.find(" Cancel") + 7;
  EXPECT_EQ(buttons[afterCancel], ' ');
  EXPECT_EQ(attributeAt(afterCancel, promptRow + 2), 0x87);
  EXPECT_EQ(attributeAt(afterCancel + 1, promptRow + 2), 0x7C);
  // Cancel starts at column 56 and takes 7 places, so the blank after it is column 63 and the form
  // is 64 columns wide inside its border.
  EXPECT_EQ(fake->WaitRow(promptRow + 3).substr(promptColumn - 1, 64), std::string(64, ' '));
  EXPECT_EQ(attributeAt(promptColumn, promptRow + 4), 0x7C);
}

TEST_F(ClinicNameTest, ClickOnSaveSaves) {
  Start("Clicked\r\n");
  // This first run is left with Escape and serves only to find where Save is drawn; the click
  // relies on the second run drawing the form in the same place.
  fake->PushKey(kTab);
  fake->PushKey(kEsc);
  Edit();
  const int buttonRow = fake->WaitRowShowing(" Save");
  const int column = static_cast<int>(fake->WaitRow(buttonRow).find(" Save"));
  // Cells are 8 pixels wide and 14 high. Adding 12 and 4 puts the click in the button's second
  // cell, clear of its edges.
  fake->PushClick(column * 8 + 12, buttonRow * 14 + 4);
  EXPECT_TRUE(Edit());
  EXPECT_EQ(ClinicFile(), "Clicked\r\n");
  EXPECT_EQ(transcript.Lines().back(), "form-end 2 | Clicked");
  EXPECT_EQ(fake->overruns, 0);
}

}  // namespace
}  // namespace tess::testing

#include "ui/ClinicNameEditor.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/ProductFacts.h"
#include "display/Transcript.h"
#include "platform/File.h"
#include "platform/FileContents.h"
#include "platform/FileReplacement.h"
#include "platform/FileSystem.h"
#include "toolkit/Display.h"
#include "toolkit/MenuWindow.h"
#include "ui/MainWindow.h"

namespace tess {

namespace {

constexpr int kNameLength = kClinicNameLength;
constexpr size_t kLineBufferSize = kNameLength + 1;  // fgets of 30 bytes: 29 characters
constexpr int kSaveResult = 2;                       // the Save button's field number plus 1

constexpr toolkit::Attribute kFieldColour = 0x8E;     // yellow on dark grey
constexpr toolkit::Attribute kWindowColour = 0x87;    // light grey on dark grey
constexpr toolkit::Attribute kSelectedColour = 0x4F;  // white on red
constexpr toolkit::Attribute kHelpColour = 0x1C;      // the help line
constexpr toolkit::Attribute kBorderColour = 0x7C;    // the border and its title

struct HelpTexts {
  const char* clinic;
  const char* save;
  const char* cancel;
};

constexpr HelpTexts kHelp[2] = {
    {"Edit name and then click Save to record it", "Save Changes", "Discard Changes"},
    {"Editar nombre y clickear Save para guardarlo", "Guardar Cambios", "Descartar Cambios"},
};

void AddFields(toolkit::MenuWindow& form, const HelpTexts& help) {
  toolkit::FieldDef clinic;
  clinic.name = "Clinic";
  clinic.row = 1;
  clinic.column = 1;
  clinic.prompt = " Clinic Name: ";
  clinic.width = kNameLength;
  clinic.recordLength = kNameLength;
  clinic.kind = toolkit::FieldKind::Text;
  clinic.fill = '_';  // the free places of the 29 show, so the operator sees where it ends
  clinic.help = help.clinic;
  form.AddField(clinic);

  toolkit::FieldDef save;
  save.name = "Save";
  save.row = 3;
  save.column = 48;
  save.width = 5;
  save.recordLength = 5;
  save.kind = toolkit::FieldKind::Button;
  save.help = help.save;
  form.SetFieldText(form.AddField(save), " Save");

  toolkit::FieldDef cancel = save;
  cancel.name = "Cancel";
  cancel.column = 56;
  cancel.width = 7;
  cancel.recordLength = 7;
  cancel.help = help.cancel;
  form.SetFieldText(form.AddField(cancel), " Cancel");
}

// The first line of the file, at most 29 characters, without its line end; empty when the
// file is missing or empty.
std::string ReadClinicName(const std::string& path) {
  std::unique_ptr<platform::File> file =
      platform::File::Open(path.c_str(), platform::OpenMode::ReadText);
  if (file == nullptr) {
    return {};
  }
  char line[kLineBufferSize] = {};
  const bool read = file->ReadLine(line, sizeof line);
  file->Close();
  if (!read) {
    return {};
  }
  line[std::strcspn(line, "\n")] = '\0';
  return line;
}

// Replaced in one step: a save that fails (a full disk, a power cut) leaves the old name on
// disk, which is what the error box then tells the operator.
bool WriteClinicName(const std::string& path, const std::string& name) {
  const std::string line = name + "\n";
  return platform::ReplaceFileContents(path.c_str(), line.data(), line.size(),
                                       platform::ContentMode::Text) == platform::Replacement::Done;
}

// The operator edits the form; an unattended run puts its name in the field and saves, as an
// operator who typed it and chose Save would. Without a name to give, it leaves as Escape does.
int FillForm(MainWindow& window, toolkit::MenuWindow& form, int clinic) {
  AnswerSource* answers = window.Answers();
  if (answers == nullptr) {
    return form.Go();
  }
  const std::optional<std::string> name = answers->ClinicName();
  if (!name) {
    form.Draw();
    return 0;
  }
  form.SetFieldText(clinic, *name);
  form.GotoField(form.FindField("Save"));
  form.Draw();
  return kSaveResult;
}

}  // namespace

bool EditClinicName(MainWindow& window, const std::string& productRoot, const char** shownMessage) {
  const auto refuse = [&](const char* text) {
    window.ShowMessage(text, "");
    if (shownMessage != nullptr) {
      *shownMessage = text;
    }
    return false;
  };
  // A root that is a link or junction is no installed product: the name would be written
  // wherever the link points.
  if (!platform::FileExists((productRoot + "\\qvb.exe").c_str()) ||
      platform::LinkOnPath(productRoot.c_str(), productRoot.c_str())) {
    return refuse(kInstallFirstText);
  }
  toolkit::Display* screen = window.Screen();
  if (screen == nullptr) {
    return false;
  }
  const HelpTexts& help = kHelp[window.Language() == 1 ? 1 : 0];
  toolkit::MenuWindow form(*screen);
  AddFields(form, help);
  form.SetColours(kFieldColour, kWindowColour, kSelectedColour);

  const std::string path = productRoot + "\\" + product::kClinicNameFile;
  const int clinic = form.FindField("Clinic");
  form.SetFieldText(clinic, ReadClinicName(path));

  const std::string title = window.SelectText("Edit Clinic Name|Editar el Nombre de la Cl\xA1nica");
  form.SetBorder(kBorderColour);
  form.SetTitle(title);
  // The fields start one cell in from the border; the same space is left after the buttons.
  form.SizeToFields(1);
  form.Center();
  form.SetMouse(true);
  form.SetHelpLine(screen->Rows() - 1, kHelpColour);
  form.GotoField(clinic);
  window.Transcript().Form(title, form.FieldText(clinic));
  const int result = FillForm(window, form, clinic);
  window.Transcript().FormEnd(result, form.FieldText(clinic));

  if (result != kSaveResult) {
    return true;  // Escape, Cancel, or Enter in the text field: nothing is written
  }
  if (!WriteClinicName(path, form.FieldText(clinic))) {
    return refuse(kClinicFileErrorText);
  }
  return true;
}

}  // namespace tess

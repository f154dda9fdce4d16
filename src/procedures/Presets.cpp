#include "procedures/Presets.h"

#include <iterator>

#include "core/ProductFacts.h"
#include "display/Transcript.h"
#include "platform/FileContents.h"
#include "procedures/ProductLayout.h"
#include "procedures/SetupError.h"
#include "procedures/TreeDeletion.h"

namespace tess {

namespace {

// Texts carry English before the bar and Spanish after it. The hex escapes are single accented
// bytes; a digit or a letter from a to f right after one would be read as part of the escape.
constexpr const char* kContinue = "Continue|Continuar";
constexpr const char* kReturnToMenu = "Return to menu|Volver al men\xA3";
constexpr const char* kScannerPresetName = product::kScannerPreset;
// The bar of a scanner preset copy: one small file.
constexpr uint32_t kScannerPresetProgressTotal = 450;

struct ScannerPreset {
  const char* text;
  const char* file;  // null: keep the existing preset
  bool terason;
};

// Row order is menu order, since the index Choose returns picks the row: 2 gives sctera.cnf and
// sets the Terason flag, 4 has no file and copies nothing. SelectScannerPreset lists the five
// texts by index, so a new row must be added there too.
constexpr ScannerPreset kScanners[] = {
    {"Standard Composite|Standard Video Compuesto", "scstdc.cnf", false},
    {"Standard S-Video|Standard S-Video", "scstds.cnf", false},
    {"Terason|Terason", "sctera.cnf", true},
    {"Trainer|Trainer", "sctrain.cnf", false},
    {"Don't copy preset (leave exsisting scanner)|No copiar preset (dejar ec\xA2grafo existente)",
     nullptr, false},
};

// Continue is item 0; the cursor starts on Return to menu so that Enter alone changes nothing.
bool Confirmed(MainWindow& screen, const char* title) {
  screen.SetInitialChoice(1);
  return screen.Ask(QuestionKind::Confirmation, title, {kContinue, kReturnToMenu}) == 0;
}

const PackageDescriptor* BuiltinPackage(const PackageImage& image, int number) {
  const ProductStore* store = image.Store();
  return store == nullptr ? nullptr : store->builtin[number];
}

bool LoadLanguagePresets(PackageImage& image, const MainWindow& screen) {
  return image.LoadPackage(BuiltinPackage(image, LanguagePresetsPackage(screen.Language())));
}

void RemoveDesktopShortcuts(const std::string& desktopFolder) {
  // With an empty folder the patterns would start at a backslash and match files in the root of
  // the current drive.
  if (desktopFolder.empty()) {
    return;
  }
  deltree((desktopFolder + "\\TESSELORA.*").c_str(), 0, 0);
  deltree((desktopFolder + "\\TESSELORA Solo 3D.*").c_str(), 0, 0);
}

// Registers slots 1 to 32 so that preset entries find their directories.
bool PrepareForAction(InstallerState& state, MainWindow& screen, const std::string& root) {
  state.failures.ClearFailure();
  if (!PrepareProductDirectories(state.failures, state.destinations, root, CreateMissing)) {
    ShowFailure(screen, state.failures);
    return false;
  }
  return true;
}

}  // namespace

int LanguagePresetsPackage(int language) {
  return product::LanguageOf(language).presetsPackage;
}

void ShowPresetsFailure(MainWindow& screen, const FailureLog& failures, const PackageImage& image) {
  ShowFailure(screen, failures);
  if (!image.LastLoadFailed()) {
    return;
  }
  // The image keeps the offset of the payload it failed on; among the presets packages that
  // offset is one package's alone, each payload having its own place in the program.
  for (int number : {kFactoryPresetsPackage, LanguagePresetsPackage(screen.Language())}) {
    const PackageDescriptor* descriptor = BuiltinPackage(image, number);
    if (descriptor != nullptr && descriptor->payload == image.LastPayloadOffset()) {
      screen.Transcript().Detail("package " + std::to_string(number), descriptor->payload);
      return;
    }
  }
}

bool ResetAllPresets(InstallerState& state, MainWindow& screen, bool quiet) {
  if (!quiet &&
      !Confirmed(screen,
                 " Warning: This procedure will replace ALL configurations with factory "
                 "defaults|Atenci\xA2n: Este proceso pone todas las configuraciones en su "
                 "valor original")) {
    return true;
  }
  if (!state.passes.InstallPackage(BuiltinPackage(state.image, kFactoryPresetsPackage), quiet)) {
    return false;
  }
  return state.passes.InstallPackage(
      BuiltinPackage(state.image, LanguagePresetsPackage(screen.Language())), quiet);
}

bool ScannerPresetInstalled(const std::string& root) {
  return platform::FileExists((root + "\\" + kScannerPresetName).c_str());
}

bool SelectScannerPreset(InstallerState& state, MainWindow& screen, bool& terason,
                         const std::string& desktopFolder) {
  screen.SetInitialChoice(0);
  const int choice = screen.Ask(QuestionKind::ScannerPreset,
                                "Select Ultrasound Scanner Preset|Seleccionar Ec\xA2grafo",
                                {kScanners[0].text, kScanners[1].text, kScanners[2].text,
                                 kScanners[3].text, kScanners[4].text});
  if (choice < 0 || choice >= static_cast<int>(std::size(kScanners)) ||
      kScanners[choice].file == nullptr) {
    return true;
  }
  const ScannerPreset& preset = kScanners[choice];
  terason = preset.terason;
  if (preset.terason) {
    RemoveDesktopShortcuts(desktopFolder);
  }
  screen.ShowProgress(0);
  state.progress.SetProgressTotal(kScannerPresetProgressTotal);
  if (!LoadLanguagePresets(state.image, screen)) {
    return false;
  }
  return state.passes.CopyNamedFile(preset.file, kScannerPresetName, false);
}

bool ResetAnatomyPresets(InstallerState& state, MainWindow& screen, const std::string& root) {
  if (!PrepareForAction(state, screen, root)) {
    return false;
  }
  if (!Confirmed(screen,
                 " Warning: This procedure will replace Anatomy Deck presets with factory "
                 "defaults|Atenci\xA2n: Este proceso pone los presets del Anatomy Deck en su valor "
                 "original")) {
    return true;
  }
  // The second file is not copied when the first fails: the pair stays consistent.
  if (!LoadLanguagePresets(state.image, screen) ||
      !state.passes.CopyNamedFile("anatreg3.cnf", nullptr, false) ||
      !state.passes.CopyNamedFile("anatrel3.cnf", nullptr, false)) {
    ShowPresetsFailure(screen, state.failures, state.image);
    return false;
  }
  return true;
}

bool ResetAllPresetsAction(InstallerState& state, MainWindow& screen, const std::string& root) {
  if (!PrepareForAction(state, screen, root)) {
    return false;
  }
  if (!ResetAllPresets(state, screen, false)) {
    ShowPresetsFailure(screen, state.failures, state.image);
    return false;
  }
  return true;
}

bool SelectScannerAction(InstallerState& state, MainWindow& screen, bool& terason,
                         const std::string& root, const std::string& desktopFolder) {
  if (!PrepareForAction(state, screen, root)) {
    return false;
  }
  if (!SelectScannerPreset(state, screen, terason, desktopFolder)) {
    ShowPresetsFailure(screen, state.failures, state.image);
    return false;
  }
  return true;
}

}  // namespace tess

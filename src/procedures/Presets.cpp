#include "procedures/Presets.h"

#include <iterator>

#include "core/ProductFacts.h"
#include "display/Transcript.h"
#include "procedures/ProductLayout.h"
#include "procedures/SetupError.h"
#include "procedures/TreeDeletion.h"

namespace tess {

namespace {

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

const PackageDescriptor* BuiltinPackage(const InstallerCore& core, int number) {
  const ProductStore* store = core.Store();
  return store == nullptr ? nullptr : store->builtin[number];
}

bool LoadLanguagePresets(InstallerCore& core, const MainWindow& screen) {
  return core.LoadPackage(BuiltinPackage(core, LanguagePresetsPackage(screen.Language())));
}

void RemoveDesktopShortcuts(const std::string& desktopFolder) {
  if (desktopFolder.empty()) {
    return;
  }
  deltree((desktopFolder + "\\TESSELORA.*").c_str(), 0, 0);
  deltree((desktopFolder + "\\TESSELORA Solo 3D.*").c_str(), 0, 0);
}

// Registers slots 1 to 32 so that preset entries find their directories.
bool PrepareForAction(InstallerCore& core, MainWindow& screen, const std::string& root) {
  core.ClearFailure();
  if (!PrepareProductDirectories(core, root, CreateMissing)) {
    ShowFailure(screen, core);
    return false;
  }
  return true;
}

}  // namespace

int LanguagePresetsPackage(int language) {
  return product::LanguageOf(language).presetsPackage;
}

void ShowPresetsFailure(MainWindow& screen, const InstallerCore& core) {
  ShowFailure(screen, core);
  if (!core.LastLoadFailed()) {
    return;
  }
  // The core keeps the offset of the payload it failed on; among the presets packages that
  // offset is one package's alone, each payload having its own place in the program.
  for (int number : {kFactoryPresetsPackage, LanguagePresetsPackage(screen.Language())}) {
    const PackageDescriptor* descriptor = BuiltinPackage(core, number);
    if (descriptor != nullptr && descriptor->payload == core.LastPayloadOffset()) {
      screen.Transcript().Detail("package " + std::to_string(number), descriptor->payload);
      return;
    }
  }
}

bool ResetAllPresets(InstallerCore& core, MainWindow& screen, bool quiet) {
  if (!quiet &&
      !Confirmed(screen,
                 " Warning: This procedure will replace ALL configurations with factory "
                 "defaults|Atenci\xA2n: Este proceso pone todas las configuraciones en su "
                 "valor original")) {
    return true;
  }
  if (!core.InstallPackage(BuiltinPackage(core, kFactoryPresetsPackage), quiet)) {
    return false;
  }
  return core.InstallPackage(BuiltinPackage(core, LanguagePresetsPackage(screen.Language())),
                             quiet);
}

bool SelectScannerPreset(InstallerCore& core, MainWindow& screen, bool& terason,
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
  core.SetProgressTotal(kScannerPresetProgressTotal);
  if (!LoadLanguagePresets(core, screen)) {
    return false;
  }
  return core.CopyNamedFile(preset.file, kScannerPresetName, false);
}

bool ResetAnatomyPresets(InstallerCore& core, MainWindow& screen, const std::string& root) {
  if (!PrepareForAction(core, screen, root)) {
    return false;
  }
  if (!Confirmed(screen,
                 " Warning: This procedure will replace Anatomy Deck presets with factory "
                 "defaults|Atenci\xA2n: Este proceso pone los presets del Anatomy Deck en su valor "
                 "original")) {
    return true;
  }
  // The second file is not copied when the first fails: the pair stays consistent.
  if (!LoadLanguagePresets(core, screen) || !core.CopyNamedFile("anatreg3.cnf", nullptr, false) ||
      !core.CopyNamedFile("anatrel3.cnf", nullptr, false)) {
    ShowPresetsFailure(screen, core);
    return false;
  }
  return true;
}

bool ResetAllPresetsAction(InstallerCore& core, MainWindow& screen, const std::string& root) {
  if (!PrepareForAction(core, screen, root)) {
    return false;
  }
  if (!ResetAllPresets(core, screen, false)) {
    ShowPresetsFailure(screen, core);
    return false;
  }
  return true;
}

bool SelectScannerAction(InstallerCore& core, MainWindow& screen, bool& terason,
                         const std::string& root, const std::string& desktopFolder) {
  if (!PrepareForAction(core, screen, root)) {
    return false;
  }
  if (!SelectScannerPreset(core, screen, terason, desktopFolder)) {
    ShowPresetsFailure(screen, core);
    return false;
  }
  return true;
}

}  // namespace tess

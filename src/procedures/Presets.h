// The preset procedures: reset every preset to its factory copy, choose the ultrasound scanner's
// preset, and restore the Anatomy Deck presets. Factory copies live in built-in packages 13 (all
// configurations), 14 (English) and 15 (Spanish).
//
// Each returns true when it did its work or the operator declined, false after a recorded
// failure. The *Action forms are the main-menu actions: they prepare the product directories
// first and show their own failures in a "Setup Error" box.
#pragma once

#include <string>

#include "core/ProductFacts.h"
#include "engine/InstallerState.h"
#include "ui/MainWindow.h"

namespace tess {

constexpr int kFactoryPresetsPackage = product::kFactoryPresetsPackage;
// 14 for English (language 0), 15 for Spanish (language 1).
int LanguagePresetsPackage(int language);

// `quiet` (Install): no question, and preset files that exist are kept. Otherwise the operator
// confirms first and every preset is overwritten.
bool ResetAllPresets(InstallerState& state, MainWindow& screen, bool quiet);

// Whether a scanner preset ("stygrab1.cnf") is installed below the product root `root`: Install
// asks for the scanner only when none is, and an unattended Install must answer that question.
bool ScannerPresetInstalled(const std::string& root);

// Writes the chosen scanner's preset as "stygrab1.cnf" and sets `terason` by the choice. Choosing
// Terason also removes the product's desktop shortcuts (none are wanted beside that scanner).
// Escape or "Don't copy preset" changes nothing.
bool SelectScannerPreset(InstallerState& state, MainWindow& screen, bool& terason,
                         const std::string& desktopFolder);

// The "Setup Error" box of a failed preset procedure; when a presets package could not be loaded,
// the transcript names it and its payload's offset, as for every other package.
void ShowPresetsFailure(MainWindow& screen, const FailureLog& failures, const PackageImage& image);

// Main-menu actions.
bool ResetAnatomyPresets(InstallerState& state, MainWindow& screen, const std::string& root);
bool ResetAllPresetsAction(InstallerState& state, MainWindow& screen, const std::string& root);
bool SelectScannerAction(InstallerState& state, MainWindow& screen, bool& terason,
                         const std::string& root, const std::string& desktopFolder);

}  // namespace tess

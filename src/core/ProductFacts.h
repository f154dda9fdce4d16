// The product's fixed facts, in one place: which built-in packages hold what, the package files
// and the languages they serve, the files the program looks for by name, and the shortcuts.
// The installer and pack_tess both read them from here.
#pragma once

#include <array>
#include <cstdint>

#include "core/PackageDescriptor.h"

namespace tess::product {

// Built-in packages: the product's files, copied and compared in this order...
constexpr int kFirstProductPackage = 0;
constexpr int kLastProductPackage = 12;
// ...then the factory defaults of every preset, and the Anatomy Deck presets of each language.
constexpr int kFactoryPresetsPackage = 13;

// The four package files beside the program, indexed by PackageFileId (".dat" is added).
inline constexpr std::array<const char*, kPackageFileCount> kPackageFileNames = {
    "qvdoc_tess_eng", "qvdoc_tess_spa", "qvdemodb_tess", "qvtutor_tess"};

constexpr const char* PackageFileName(PackageFileId id) {
  return kPackageFileNames[static_cast<int>(id)];
}

struct Language {
  PackageFileId documentation;  // the documentation package file of the language
  int presetsPackage;           // its Anatomy Deck presets
};

// Indexed by the language index: 0 English, 1 Spanish.
inline constexpr std::array<Language, 2> kLanguages = {Language{PackageFileId::DocEnglish, 14},
                                                       Language{PackageFileId::DocSpanish, 15}};

// An index outside the table means English, as everywhere the language is chosen.
constexpr const Language& LanguageOf(int language) {
  return kLanguages[language == 1 ? 1 : 0];
}

constexpr const char* kBuildStampEntry = "qvb.exe";  // in package 0; its date is the build
constexpr const char* kMainProgram = "qvb.exe";
constexpr const char* kScannerPreset = "stygrab1.cnf";
constexpr const char* kRendererComponent = "zylrend.ax";
constexpr const char* kClinicNameFile = "clinic.cnf";

enum class ShortcutFolder : uint8_t { Desktop, QuickLaunch };

struct Shortcut {
  ShortcutFolder folder;
  const char* linkName;  // in the folder
  const char* target;    // below the product root
  const char* description;
  const char* arguments;
  bool inWorkingRoot;  // runs with the product root as its working directory
};

// In the order they are made.
inline constexpr std::array<Shortcut, 4> kShortcuts = {
    Shortcut{ShortcutFolder::Desktop, "TESSELORA.lnk", "\\qvb.exe",
             "Tesselora 3D Ultrasound Software", "", true},
    Shortcut{ShortcutFolder::Desktop, "TESSELORA Solo 3D.lnk", "\\qvb.exe",
             "Tesselora Solo 3D Ultrasound Software", "-light", true},
    Shortcut{ShortcutFolder::QuickLaunch, "Shortcut to MEDIA.lnk", "\\media",
             "Open Tesselora Media folder", "", false},
    Shortcut{ShortcutFolder::QuickLaunch, "Shortcut to D_STY.lnk", "\\d_sty",
             "Open Tesselora Study folder", "", false},
};

}  // namespace tess::product

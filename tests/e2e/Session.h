// Key scripts and checks shared by the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Machine.h"
#include "SampleProduct.h"

namespace tess::e2e {

// Language chooser answers and main-menu items (the chooser starts on the first item).
inline const std::string kEnglish = "Enter\n";
inline const std::string kSpanish = "Down Enter\n";
inline const std::string kQuit = "End Enter\n";

inline std::string Menu(int item) {
  std::string keys;
  for (int i = 0; i < item; ++i) {
    keys += "Down ";
  }
  return keys + "Enter\n";
}

enum MenuItem {
  kInstall = 0,
  kDemoDatabase = 1,
  kResetAnatomy = 2,
  kSelectScanner = 3,
  kResetAll = 4,
  kClinicName = 5,
  kVerify = 6,
  kUninstall = 7,
};

// Install on a disk without a scanner preset: the scanner chooser answers Standard Composite.
inline std::string InstallKeys() {
  return Menu(kInstall) + "Enter\n";
}

inline const std::string kBuildStamp = " (Build 2023.11.14)";
inline const char* const kSampleComponentClsid = "{6F1E2D3C-4B5A-4978-8C1D-2E3F4A5B6C7D}";

// The files of packages 0-12 and, for the language, the documentation and the tutorial.
std::vector<ExpectedFile> ProductFiles(int language, bool documentation, bool tutorial);

// Each file is on disk with its source's bytes and the package's date. Entries without a
// destination (slot 0) are never installed and are passed over by both checks.
void ExpectInstalled(const Machine& machine, const std::vector<ExpectedFile>& files);
// None of the files is on disk.
void ExpectAbsent(const Machine& machine, const std::vector<ExpectedFile>& files);

// The file of a built-in package or package file, by name.
ExpectedFile EntryNamed(const std::string& package, const std::string& name);

// The main menu's transcript line for the language.
std::string MainMenuLine(int language, const std::string& stamp = kBuildStamp);

// Every entry below a folder with what it is: bytes of files, the target of links, the read-only
// bit. A snapshot that also sees folders, links and attributes.
std::map<std::string, std::string> Tree(const fs::path& folder);

// Every regular file below a folder, as relative paths with their bytes: a snapshot to compare.
std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& folder);

// A copy of the program in the machine's folder whose built-in package `number` has one byte
// changed; empty (with a test failure) when the payloads cannot be found in the program.
fs::path ProgramWithDamagedPackage(const Machine& machine, int number);

// A machine on which Install (English, no scanner preset) has run and succeeded.
class InstalledMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult install = machine_.Run(kEnglish + InstallKeys() + kQuit);
    ASSERT_EQ(install.exitCode, 0) << install.Dump();
  }

  Machine machine_;
};

// The run ended on its own with this code; the transcript explains otherwise.
#define EXPECT_EXIT_CODE(run, code) EXPECT_EQ((run).exitCode, (code)) << (run).Dump()

}  // namespace tess::e2e

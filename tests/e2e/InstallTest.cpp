// The Install action on a fresh machine and on the faults that matter.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Machine.h"
#include "Session.h"

namespace tess::e2e {
namespace {

const char* const kPackageFiles[] = {"qvdoc_tess_eng", "qvdoc_tess_spa", "qvdemodb_tess",
                                     "qvtutor_tess"};

// The package files in a folder of their own, for argument 1. Returns the folder.
fs::path CopyPackageFiles(const Machine& machine, const std::string& leaveOut = "") {
  const fs::path folder = machine.Root() / "packages";
  fs::create_directories(folder);
  for (const char* name : kPackageFiles) {
    if (name != leaveOut) {
      fs::copy_file(BinDir() / (std::string(name) + ".dat"), folder / (std::string(name) + ".dat"));
    }
  }
  return folder;
}

std::string Lnkinfo(const fs::path& link) {
  std::string output;
  FILE* pipe = popen(("lnkinfo '" + link.string() + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return output;
  }
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    output += buffer;
  }
  pclose(pipe);
  return output;
}

// Runs of the program under strace, which records every open (or every call `options` names) the
// process and its threads make, whatever layer makes them: a script in the machine's folder
// starts the program through it.
class OpenTrace {
 public:
  explicit OpenTrace(Machine& machine, const std::string& options = "-e trace=open,openat")
      : script_(machine.Root() / "traced_setup_tess") {
    // LeakSanitizer cannot work under ptrace; the other checks stay on.
    WriteFile(script_,
              "#!/bin/sh\nASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
              "exec strace -f -qq " +
                  options + " -o \"$OPEN_TRACE\" -- '" + ProgramFile().string() + "' \"$@\"\n");
    fs::permissions(script_, fs::perms::owner_all);
    machine.SetProgram(script_);
  }

  // How often each package file was opened in the run traced to `trace`, by base name.
  static std::map<std::string, int> PackageFileOpens(const fs::path& trace) {
    std::map<std::string, int> opens;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
      // "1234 openat(AT_FDCWD, \"/path/qvtutor_tess.dat\", O_RDONLY) = 5", or the first half of
      // a call another thread interrupted, which names the path too.
      if (line.find("open") == std::string::npos) {
        continue;
      }
      for (const char* name : kPackageFiles) {
        if (line.find("/" + std::string(name) + ".dat\"") != std::string::npos) {
          ++opens[name];
        }
      }
    }
    return opens;
  }

 private:
  fs::path script_;
};

// One Install of the product under strace with `options`, traced to `traceName` in the machine's
// folder (`trace`), ending without a box.
void TraceInstall(Machine& machine, const std::string& options, const char* traceName,
                  fs::path& trace) {
  ASSERT_EQ(std::system("strace -V > /dev/null 2>&1"), 0)
      << "strace is needed (scripts/install-deps.sh installs it)";
  OpenTrace tracer(machine, options);
  trace = machine.Root() / traceName;
  machine.Set("OPEN_TRACE", trace.string());
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  ASSERT_EQ(run.Count("message"), 0u) << run.Dump();
}

// Each action opens each package file it uses once: the plan's look for it, the digest pass and
// the apply read through one stream. Beside the program and in a folder named by argument 1.
TEST(Install, EachActionOpensEachPackageFileOnce) {
  ASSERT_EQ(std::system("strace -V > /dev/null 2>&1"), 0)
      << "strace is needed (scripts/install-deps.sh installs it)";
  Machine machine;
  const fs::path folder = CopyPackageFiles(machine);
  OpenTrace tracer(machine);
  struct Case {
    const char* action;
    std::string keys;
    std::vector<std::string> arguments;
    std::map<std::string, int> opens;
  };
  const std::vector<Case> cases = {
      {"install", InstallKeys(), {}, {{"qvdoc_tess_eng", 1}, {"qvtutor_tess", 1}}},
      {"demo database", Menu(kDemoDatabase), {folder.string() + "/"}, {{"qvdemodb_tess", 1}}},
      {"verify", Menu(kVerify), {}, {{"qvdoc_tess_eng", 1}, {"qvtutor_tess", 1}}},
      {"verify, argument 1",
       Menu(kVerify),
       {folder.string() + "/"},
       {{"qvdoc_tess_eng", 1}, {"qvtutor_tess", 1}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const fs::path trace = machine.Root() / ("opens" + std::to_string(++n) + ".trace");
    machine.Set("OPEN_TRACE", trace.string());
    const RunResult run = machine.Run(kEnglish + c.keys + kQuit, c.arguments);
    EXPECT_EXIT_CODE(run, 0);
    EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
    EXPECT_EQ(OpenTrace::PackageFileOpens(trace), c.opens);
  }
}

// What a file of the product costs in status calls (stat, lstat, fstat, fstatat, statx): a
// handful each, whatever the depth of its folder, instead of one or two per level per step. strace
// -y names the file or folder behind every descriptor, so that a call relative to a folder held
// open counts as much as one on a whole path; a call counts when it names something in the
// product tree. Each folder has an allowance of its own: the product's 32 folders are checked and
// registered one by one, and a folder made on the way costs a few calls once.
TEST(Install, WritesEachFileWithAHandfulOfStatusCalls) {
  Machine machine;
  fs::path trace;
  ASSERT_NO_FATAL_FAILURE(TraceInstall(
      machine, "-y -e trace=%stat,%lstat,%fstat,open,openat,openat2,creat", "status.trace", trace));

  const std::string product = machine.Product().string() + "/";
  const std::vector<std::string> statusCalls = {
      "stat", "lstat", "fstat", "newfstatat", "statx", "stat64", "lstat64", "fstat64", "fstatat64"};
  int written = 0;
  int status = 0;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    // "1234  newfstatat(6</c/vad/doc>, \"a.htm\", ...) = 0": the call's name follows the thread;
    // a call interrupted by another thread starts its line too, and its "<... resumed>" half
    // names no call and no file.
    const size_t start = line.find_first_not_of("0123456789 ");
    const size_t open = line.find('(', start);
    if (start == std::string::npos || open == std::string::npos ||
        line.find(product) == std::string::npos) {
      continue;
    }
    const std::string call = line.substr(start, open - start);
    if (std::find(statusCalls.begin(), statusCalls.end(), call) != statusCalls.end()) {
      ++status;
    } else if (line.find("O_CREAT") != std::string::npos &&
               line.find("= -1") == std::string::npos) {
      ++written;
    }
  }
  int folders = 1;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(machine.Product())) {
    folders += entry.is_directory() ? 1 : 0;
  }
  ASSERT_GE(written, static_cast<int>(ProductFiles(0, true, true).size()))
      << "the trace shows no product files written: " << trace;
  constexpr int kPerFile = 4;
  constexpr int kPerFolder = 12;
  EXPECT_LE(status, kPerFile * written + kPerFolder * folders)
      << status << " status calls for " << written << " files written in " << folders
      << " folders (" << trace << ")";
}

// What a file of the product costs once it is open, in calls on its own descriptor (strace -y
// names the file behind each): one write for a file of up to 64 KiB (a larger one goes out in a
// few, most of it straight from the content), its times and its close. Nothing else: no query of
// the descriptor's mode or status for a file the open has just made.
TEST(Install, AFileOnceOpenIsWrittenGivenItsTimesAndClosed) {
  Machine machine;
  fs::path trace;
  ASSERT_NO_FATAL_FAILURE(TraceInstall(machine, "-y", "calls.trace", trace));

  // The host path strace shows for each product file, with its size.
  std::map<std::string, uintmax_t> files;
  for (const ExpectedFile& file : ProductFiles(0, true, true)) {
    if (file.slot != 0) {
      const fs::path installed = fs::canonical(machine.Host(InstalledPath(file)));
      files[installed.string()] = fs::file_size(installed);
    }
  }
  ASSERT_FALSE(files.empty());
  std::map<std::string, std::map<std::string, int>> calls;  // by file, by call
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    // "1234  write(7</c/vad/doc/a.htm>, ...) = 100": the call, then its descriptor and file.
    const size_t start = line.find_first_not_of("0123456789 ");
    const size_t open = line.find('(', start);
    if (start == std::string::npos || open == std::string::npos) {
      continue;
    }
    const size_t name = line.find('<', open);
    const size_t end = line.find('>', name);
    if (name == std::string::npos || end == std::string::npos ||
        line.find_first_not_of("0123456789", open + 1) != name) {
      continue;  // the first argument is no descriptor
    }
    // Up to the close that ends the write: a file the program uses later (the component it
    // registers) is read by other calls then.
    const std::string file = line.substr(name + 1, end - name - 1);
    if (files.count(file) != 0 && calls[file]["close"] == 0) {
      ++calls[file][line.substr(start, open - start)];
    }
  }
  ASSERT_EQ(calls.size(), files.size()) << "the trace names not every product file: " << trace;
  const std::map<std::string, int> others{{"utimensat", 1}, {"close", 1}};
  int wrong = 0;
  for (auto [file, made] : calls) {
    const uintmax_t size = files[file];
    const int writes = made["write"];
    made.erase("write");
    const bool right = made == others && (size == 0       ? writes == 0
                                          : size <= 65536 ? writes == 1
                                                          : writes >= 1 && writes <= 3);
    EXPECT_TRUE(right) << file << " (" << size << " bytes): " << writes << " writes and "
                       << ::testing::PrintToString(made);
    if (!right && ++wrong >= 5) {
      FAIL() << "more files cost other calls (" << trace << ")";
    }
  }
}

TEST(Install, WritesTheProductPresetsShortcutsAndComponent) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_TRUE(run.Has("choose Installing Tesselora" + kBuildStamp + " ...")) << run.Dump();
  EXPECT_TRUE(run.Has("choose Installing Tesselora ...")) << run.Dump();
  EXPECT_EQ(run.Count("choose Select Ultrasound Scanner Preset"), 1u) << run.Dump();
  EXPECT_EQ(run.Lines("progress ").front(), "progress 0");
  EXPECT_EQ(run.LastProgress(), 100) << run.Dump();
  // The bar replaces the per-file trace lines of the bare installer state.
  EXPECT_EQ(run.out, "");

  ExpectInstalled(machine, ProductFiles(0, true, true));
  // The missing presets, the English ones, and the chosen scanner's preset as stygrab1.cnf.
  ExpectInstalled(machine, PackageEntries("13"));
  ExpectInstalled(machine, PackageEntries("14"));
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\stygrab1.cnf")),
            ReadFile(EntryNamed("14", "scstdc.cnf").source));
  // Install never writes the demo database.
  ExpectAbsent(machine, PackageEntries("qvdemodb_tess"));

  for (const char* link : {"TESSELORA.lnk", "TESSELORA Solo 3D.lnk"}) {
    EXPECT_TRUE(fs::is_regular_file(machine.Desktop() / link)) << link;
  }
  for (const char* link : {"Shortcut to MEDIA.lnk", "Shortcut to D_STY.lnk"}) {
    EXPECT_TRUE(fs::is_regular_file(machine.QuickLaunch() / link)) << link;
  }
  const std::string solo = Lnkinfo(machine.Desktop() / "TESSELORA Solo 3D.lnk");
  EXPECT_NE(solo.find("qvb.exe"), std::string::npos) << solo;
  EXPECT_NE(solo.find("-light"), std::string::npos) << solo;

  const fs::path registration = machine.DriveC() / "Windows" / "Registry" / "CLSID" /
                                (std::string(kSampleComponentClsid) + ".reg");
  EXPECT_NE(ReadFile(registration).find("zylrend.ax"), std::string::npos);
}

// What the operator sees, in order, after the session line: the status with the stamp, the scanner
// question, the status without it, and a bar that starts again at 0 for the product and ends at
// 100. Bar steps between are left out; their values depend on the product's sizes.
TEST(Install, ShowsItsStepsInOrder) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  ASSERT_FALSE(run.transcript.empty());
  EXPECT_EQ(run.transcript[0].rfind("session ", 0), 0u) << run.Dump();
  std::vector<std::string> shown;
  for (auto it = run.transcript.begin() + 1; it != run.transcript.end(); ++it) {
    const std::string& line = *it;
    if (line.rfind("progress ", 0) != 0 || line == "progress 0" || line == "progress 100") {
      shown.push_back(line);
    }
  }
  const std::vector<std::string> expected = {
      "choose  Select Language/Elegir Idioma |  English/Inglés |  Spanish/Castellano |  "
      "Quit/Salir",
      "chosen 0",
      MainMenuLine(0),
      "chosen 0",
      "choose Installing Tesselora" + kBuildStamp + " ...",
      "choose Select Ultrasound Scanner Preset | Standard Composite | Standard S-Video | Terason | "
      "Trainer | Don't copy preset (leave exsisting scanner)",
      "chosen 0",
      "progress 0",
      "progress 100",  // the sample's scanner preset is more than the 450 bytes its bar counts
      "choose Installing Tesselora ...",
      "progress 0",
      "progress 100",
      MainMenuLine(0),
      "chosen 8",
  };
  EXPECT_EQ(shown, expected) << run.Dump();
}

struct RightsCase {
  const char* winver;
  const char* admin;
};

class WithoutAdministratorRights : public ::testing::TestWithParam<RightsCase> {};

TEST_P(WithoutAdministratorRights, InstallWritesNothing) {
  Machine machine;
  machine.Set("TESS_WINVER", GetParam().winver);
  machine.Set("TESS_ADMIN", GetParam().admin);
  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 1);
  EXPECT_TRUE(run.Has("message Setup Error | Installer must be run with Administrator privileges"))
      << run.Dump();
  EXPECT_EQ(run.Count("message"), 1u) << run.Dump();
  EXPECT_FALSE(fs::exists(machine.Product()));
  EXPECT_TRUE(fs::is_empty(machine.Desktop()));
}

// Windows 95 and the DOS extender never have the rights; on NT the Service Control Manager says.
INSTANTIATE_TEST_SUITE_P(Hosts, WithoutAdministratorRights,
                         ::testing::Values(RightsCase{"nt", "0"}, RightsCase{"95", "1"},
                                           RightsCase{"dosx", "1"}));

TEST(Install, OnWindows98NothingIsAsked) {
  Machine machine;
  machine.Set("TESS_WINVER", "98");
  machine.Set("TESS_ADMIN", "0");
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  ExpectInstalled(machine, ProductFiles(0, true, true));
}

// Nothing on the disk has changed when a package is refused: not a directory, not a file.
void ExpectUntouched(const Machine& machine) {
  EXPECT_FALSE(fs::exists(machine.Product()));
  EXPECT_TRUE(Snapshot(machine.Desktop()).empty());
  EXPECT_FALSE(fs::exists(machine.QuickLaunch() / "Shortcut to MEDIA.lnk"));
  EXPECT_FALSE(fs::exists(machine.DriveC() / "Windows" / "Registry"));
}

// The digest of every package is checked before the first file is written; the box is the one
// the package's load gives, and the transcript names the package and its payload's offset.
TEST(Install, ADamagedBuiltInPackageIsRefusedBeforeAnythingIsWritten) {
  for (int number : {7, 12, 13}) {
    SCOPED_TRACE(number);
    Machine machine;
    const fs::path program = ProgramWithDamagedPackage(machine, number);
    ASSERT_FALSE(program.empty());
    machine.SetProgram(program);
    // The copy has no package files beside it. No scanner question comes before the refusal.
    const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit);
    EXPECT_EXIT_CODE(run, 1);
    const std::vector<std::string> boxes = run.Lines("message ");
    ASSERT_EQ(boxes.size(), 1u) << run.Dump();
    EXPECT_EQ(boxes[0], "message Setup Error | Data checksum error");
    uint64_t offset = 0;
    uint64_t size = 0;
    BuiltinPayload(number, offset, size);
    EXPECT_TRUE(run.Has("detail package " + std::to_string(number) + " " + std::to_string(offset)))
        << run.Dump();
    ExpectUntouched(machine);
  }
}

TEST(Install, AShortcutThatCannotBeMadeIsShownAndTheInstallationGoesOn) {
  Machine machine;
  fs::remove_all(machine.QuickLaunch());
  const RunResult run = machine.Run(kEnglish + InstallKeys() + "Enter\n" + kQuit);
  EXPECT_TRUE(run.Has("message  | Error creating Quick Launch shortcut(s)")) << run.Dump();
  EXPECT_EQ(run.Count("message"), 1u) << run.Dump();
  EXPECT_TRUE(fs::is_regular_file(machine.Desktop() / "TESSELORA.lnk"));
  // The Quick Launch folder is only registered, never made.
  EXPECT_FALSE(fs::exists(machine.QuickLaunch()));
  const fs::path registration = machine.DriveC() / "Windows" / "Registry" / "CLSID" /
                                (std::string(kSampleComponentClsid) + ".reg");
  EXPECT_TRUE(fs::exists(registration));
  EXPECT_EXIT_CODE(run, 1);
}

TEST(Install, WithoutADesktopFolderMakesOnlyTheQuickLaunchShortcuts) {
  Machine machine;
  machine.Set("TESS_DESKTOP_DIR", "");
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_TRUE(fs::is_empty(machine.Desktop()));
  EXPECT_TRUE(fs::is_regular_file(machine.QuickLaunch() / "Shortcut to MEDIA.lnk"));
}

TEST(Install, ADirectoryThatCannotBeMadeStopsBeforeAnyFile) {
  Machine machine;
  WriteFile(machine.Host("c:\\vad\\dicom"), "a plain file where a folder belongs");
  // Escape closes a message box as Enter does.
  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Esc\n" + kQuit);
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0].rfind("message Setup Error | ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("c:\\vad\\dicom"), std::string::npos) << boxes[0];
  EXPECT_FALSE(fs::exists(machine.Host("c:\\vad\\qvb.exe")));
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\dicom")), "a plain file where a folder belongs");
}

struct DamageCase {
  const char* file;
  double where;  // share of the file's length at which one byte is flipped
};

class DamagedPackageFile : public ::testing::TestWithParam<DamageCase> {};

// A flipped byte anywhere in a package file is found before anything is written: the same box
// as when the load reaches it, and the payload named in the transcript.
TEST_P(DamagedPackageFile, IsRefusedBeforeAnythingIsWritten) {
  const DamageCase& c = GetParam();
  Machine machine;
  const fs::path packages = CopyPackageFiles(machine);
  const fs::path damaged = packages / (std::string(c.file) + ".dat");
  std::string bytes = ReadFile(damaged);
  const uint64_t position = static_cast<uint64_t>(static_cast<double>(bytes.size()) * c.where);
  bytes[position] ^= 0x01;
  WriteFile(damaged, bytes);
  uint64_t payloadOffset = 0;
  for (uint64_t offset : PackageFilePayloadOffsets(c.file)) {
    if (offset <= position) {
      payloadOffset = offset;
    }
  }

  const RunResult run =
      machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit, {packages.string() + "/"});
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0], "message Setup Error | Data checksum error");
  EXPECT_TRUE(run.Has("detail " + std::string(c.file) + ".dat " + std::to_string(payloadOffset)))
      << run.Dump();
  ExpectUntouched(machine);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPackageFile,
                         ::testing::Values(DamageCase{"qvdoc_tess_eng", 0.5},
                                           DamageCase{"qvtutor_tess", 0.0},
                                           DamageCase{"qvtutor_tess", 0.999}));

// A package file cut short is refused before anything is written, with the read failure of its
// last payload.
TEST(Install, AShortPackageFileIsRefusedBeforeAnythingIsWritten) {
  Machine machine;
  const fs::path packages = CopyPackageFiles(machine);
  const fs::path tutorial = packages / "qvtutor_tess.dat";
  const std::string bytes = ReadFile(tutorial);
  WriteFile(tutorial, bytes.substr(0, bytes.size() - 1));
  const uint64_t last = PackageFilePayloadOffsets("qvtutor_tess").back();

  const RunResult run =
      machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit, {packages.string() + "/"});
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message ");
  ASSERT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(boxes[0], "message Setup Error | Error reading file (pos:" + std::to_string(last) +
                          " size:" + std::to_string(bytes.size() - last) + ")");
  ExpectUntouched(machine);
}

// Argument 1 naming a folder that is not there is refused at once, instead of installing
// without the documentation and tutorial.
TEST(Install, APackageDirectoryThatDoesNotExistIsRefused) {
  struct Case {
    const std::string& language;
    const char* text;
  };
  for (const Case& c : {Case{kEnglish, "message Setup Error | Package directory "},
                        Case{kSpanish,
                             "message Setup Error | No se encuentra el directorio de "
                             "paquetes "}}) {
    Machine machine;
    const fs::path missing = machine.Root() / "cdrom" / "packages";
    const RunResult run =
        machine.Run(c.language + Menu(kInstall) + "Enter\n" + kQuit, {missing.string() + "/"});
    EXPECT_EXIT_CODE(run, 1);
    const std::vector<std::string> boxes = run.Lines("message ");
    ASSERT_EQ(boxes.size(), 1u) << run.Dump();
    EXPECT_EQ(boxes[0].rfind(c.text, 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("cdrom\\packages"), std::string::npos) << boxes[0];
    ExpectUntouched(machine);
  }
}

// The number of decoding workers changes nothing anyone can see: the same files with the same
// bytes, the same boxes and progress in the transcript, for an Install and for a Verify that
// finds a changed file.
TEST(Install, OneDecodingWorkerAndEightLeaveTheSameTreeAndTranscript) {
  std::vector<std::string> transcripts[2];
  std::vector<std::pair<std::string, std::string>> trees[2];
  const char* const workers[] = {"1", "8"};
  for (int i = 0; i < 2; ++i) {
    Machine machine;
    machine.Set("TESS_THREADS", workers[i]);
    const fs::path packages = CopyPackageFiles(machine);
    const RunResult install =
        machine.Run(kEnglish + InstallKeys() + kQuit, {packages.string() + "/"});
    EXPECT_EXIT_CODE(install, 0);
    WriteFile(machine.Host("c:\\vad\\doc\\manual\\ch03\\page080.htm"), "changed");
    const RunResult verify =
        machine.Run(kEnglish + Menu(kVerify) + "Enter\n" + kQuit, {packages.string() + "/"});
    EXPECT_EXIT_CODE(verify, 1);
    for (const RunResult* run : {&install, &verify}) {
      for (const std::string& line : run->transcript) {
        // The session line carries the time of the run.
        if (line.rfind("session ", 0) != 0) {
          transcripts[i].push_back(line);
        }
      }
    }
    trees[i] = Snapshot(machine.Product());
  }
  EXPECT_EQ(transcripts[0], transcripts[1]);
  EXPECT_EQ(trees[0], trees[1]);
  EXPECT_FALSE(trees[0].empty());
}

// The system refuses most of the threads the installer asks for: 256 workers for a user allowed
// a few processes (its threads count), down to none to spare. Install, then a Verify that finds
// a changed file, end as with one worker: the same exit codes, the same files and the same
// transcript, never an abort.
TEST(Install, UnderAProcessLimitEndsAsWithOneWorker) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can run the program as a user of its own";
  }
  struct Outcome {
    int installExit = -1;
    int verifyExit = -1;
    std::vector<std::string> transcript;
    std::map<std::string, std::string> product;
    // Everything on the disk, by name: shortcuts carry the time they were made and the
    // component's registration the machine's folder.
    std::vector<std::string> names;
  };
  auto run = [](const char* threads, unsigned processes) {
    Outcome outcome;
    Machine machine;
    machine.Set("TESS_THREADS", threads);
    if (processes > 0) {
      // A user of this test process's own, so that no other process's threads count against
      // its limit.
      EXPECT_TRUE(
          machine.RunAsLimitedUser(0x40000000u + static_cast<unsigned>(getpid()), processes));
      if (processes == 1) {
        // AddressSanitizer's leak check needs a thread of its own at exit; the program has none.
        const char* asan = std::getenv("ASAN_OPTIONS");
        machine.Set("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
      }
    }
    const fs::path packages = CopyPackageFiles(machine);
    const RunResult install =
        machine.Run(kEnglish + InstallKeys() + kQuit, {packages.string() + "/"});
    WriteFile(machine.Host("c:\\vad\\doc\\manual\\ch03\\page080.htm"), "changed");
    const RunResult verify =
        machine.Run(kEnglish + Menu(kVerify) + "Enter\n" + kQuit, {packages.string() + "/"});
    outcome.installExit = install.exitCode;
    outcome.verifyExit = verify.exitCode;
    for (const RunResult* result : {&install, &verify}) {
      EXPECT_EQ(result->err, "") << result->Dump();
      for (const std::string& line : result->transcript) {
        if (line.rfind("session ", 0) != 0) {  // it carries the time of the run
          outcome.transcript.push_back(line);
        }
      }
    }
    outcome.product = Tree(machine.Product());
    for (const auto& [name, what] : Tree(machine.DriveC())) {
      outcome.names.push_back(name);
    }
    return outcome;
  };
  const Outcome one = run("1", 0);
  ASSERT_EQ(one.installExit, 0);
  ASSERT_EQ(one.verifyExit, 1);
  ASSERT_FALSE(one.product.empty());
  for (const unsigned processes : {60u, 8u, 1u}) {
    SCOPED_TRACE(processes);
    const Outcome limited = run("256", processes);
    EXPECT_EQ(limited.installExit, one.installExit);
    EXPECT_EQ(limited.verifyExit, one.verifyExit);
    EXPECT_EQ(limited.transcript, one.transcript);
    EXPECT_TRUE(limited.product == one.product) << "the product's files differ";
    EXPECT_EQ(limited.names, one.names);
  }
}

// The most threads the program had at once, counted every millisecond until it ends.
size_t MostThreadsWhileRunning(int pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  const fs::path stat = "/proc/" + std::to_string(pid) + "/stat";
  size_t most = 0;
  for (;;) {
    std::ifstream in(stat);
    std::string fields;
    std::getline(in, fields);
    const size_t state = fields.rfind(')');
    if (!in || state == std::string::npos || fields.compare(state, 3, ") Z") == 0) {
      return most;
    }
    std::error_code error;
    size_t count = 0;
    for (auto it = fs::directory_iterator(tasks, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      ++count;
    }
    most = std::max(most, count);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Without TESS_THREADS, the workers are the processors the process may run on (its affinity, as
// taskset sets it), not the machine's cores: on one processor the installer decodes on its own
// thread and starts none. TESS_THREADS still decides when it is set.
TEST(Install, ByDefaultDecodesWithTheProcessorsTheProcessMayUse) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  unsigned first = 0;
  while (!CPU_ISSET(first, &allowed)) {
    ++first;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  struct Case {
    const char* threads;  // null: unset
    bool helpers;
  };
  for (const Case& c : {Case{nullptr, false}, Case{"8", true}}) {
    SCOPED_TRACE(c.threads != nullptr ? c.threads : "unset");
    Machine machine;
    if (c.threads != nullptr) {
      machine.Set("TESS_THREADS", c.threads);
    } else {
      machine.Unset("TESS_THREADS");
    }
    const fs::path packages = CopyPackageFiles(machine);
    // The program takes the affinity of the thread that starts it.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const Machine::Started started =
        machine.Start(kEnglish + InstallKeys() + kQuit, {packages.string() + "/"});
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    ASSERT_NE(started.pid, 0) << started.startError;
    const size_t most = MostThreadsWhileRunning(started.pid);
    const RunResult install = machine.Finish(started);
    EXPECT_EXIT_CODE(install, 0);
    EXPECT_EQ(install.LastProgress(), 100) << install.Dump();
    if (c.helpers) {
      EXPECT_GT(most, 1u);
    } else {
      EXPECT_EQ(most, 1u);
    }
  }
}

TEST(Install, AMissingPackageFileIsSkippedAndLeftOutOfTheTotal) {
  Machine machine;
  const fs::path packages = CopyPackageFiles(machine, "qvtutor_tess");
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit, {packages.string() + "/"});
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_EQ(run.LastProgress(), 100) << run.Dump();
  ExpectInstalled(machine, ProductFiles(0, true, false));
  ExpectAbsent(machine, PackageEntries("qvtutor_tess"));
}

TEST(Install, APackageDirectoryWithoutAFinalSeparatorMeansItsParent) {
  Machine machine;
  const fs::path packages = CopyPackageFiles(machine);
  // "packages" names a file in the machine's root folder, which holds no package files.
  const RunResult run = machine.Run(kEnglish + InstallKeys() + kQuit, {packages.string()});
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.LastProgress(), 100) << run.Dump();
  ExpectInstalled(machine, ProductFiles(0, false, false));
  ExpectAbsent(machine, PackageEntries("qvdoc_tess_eng"));
  ExpectAbsent(machine, PackageEntries("qvtutor_tess"));
}

TEST(Install, APackageDirectoryTooLongIsRefusedNotCut) {
  Machine machine;
  const std::string directory = "/" + std::string(300, 'p') + "/";
  // Refused before the scanner question, with nothing written.
  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Enter\n" + kQuit, {directory});
  EXPECT_EXIT_CODE(run, 1);
  const std::vector<std::string> boxes = run.Lines("message Setup Error | Package directory ");
  EXPECT_EQ(boxes.size(), 1u) << run.Dump();
  EXPECT_EQ(run.Count("message "), 1u) << run.Dump();
  ExpectUntouched(machine);
}

TEST(Install, TwiceOverwritesTheProductAndKeepsThePresets) {
  Machine machine;
  ASSERT_EQ(machine.Run(kEnglish + InstallKeys() + kQuit).exitCode, 0);
  WriteFile(machine.Host("c:\\vad\\qvb.cnf"), "operator's own configuration");
  WriteFile(machine.Host("c:\\vad\\anatreg3.cnf"), "operator's own anatomy presets");
  WriteFile(machine.Host("c:\\vad\\qvcore.dll"), "damaged");
  SetModificationTime(machine.Host("c:\\vad\\qvb.cnf"), 1500000000);

  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  // A scanner preset exists, so nothing is asked.
  EXPECT_EQ(run.Count("choose Select Ultrasound Scanner Preset"), 0u) << run.Dump();
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\qvb.cnf")), "operator's own configuration");
  EXPECT_EQ(ModificationTime(machine.Host("c:\\vad\\qvb.cnf")), 1500000000);
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\anatreg3.cnf")), "operator's own anatomy presets");
  ExpectInstalled(machine, ProductFiles(0, true, true));
}

TEST(Install, TerasonMakesNoDesktopShortcuts) {
  Machine machine;
  // Old desktop items of the product, and one the operator owns.
  WriteFile(machine.Desktop() / "TESSELORA.lnk", "old link");
  WriteFile(machine.Desktop() / "TESSELORA Solo 3D.pif", "old shortcut");
  WriteFile(machine.Desktop() / "Tesselora" / "old.txt", "old product folder");
  WriteFile(machine.Desktop() / "Tessel1.pif", "old pif");
  WriteFile(machine.Desktop() / "notes.txt", "the operator's");

  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Down Down Enter\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_EQ(run.Count("message"), 0u) << run.Dump();
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\stygrab1.cnf")),
            ReadFile(EntryNamed("14", "sctera.cnf").source));
  const auto desktop = Snapshot(machine.Desktop());
  ASSERT_EQ(desktop.size(), 1u);
  EXPECT_EQ(desktop[0].first, "notes.txt");
  EXPECT_TRUE(fs::is_regular_file(machine.QuickLaunch() / "Shortcut to MEDIA.lnk"));
  EXPECT_TRUE(fs::is_regular_file(machine.QuickLaunch() / "Shortcut to D_STY.lnk"));
}

TEST(Install, EscapeInTheScannerChooserGoesOnWithoutAPreset) {
  Machine machine;
  const RunResult run = machine.Run(kEnglish + Menu(kInstall) + "Esc\n" + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_FALSE(fs::exists(machine.Host("c:\\vad\\stygrab1.cnf")));
  ExpectInstalled(machine, ProductFiles(0, true, true));
  EXPECT_TRUE(fs::is_regular_file(machine.Desktop() / "TESSELORA.lnk"));

  // "Don't copy preset" leaves it missing the same way, and every Install asks again.
  const RunResult again = machine.Run(kEnglish + Menu(kInstall) + "End Enter\n" + kQuit);
  EXPECT_EXIT_CODE(again, 0);
  EXPECT_EQ(again.Count("choose Select Ultrasound Scanner Preset"), 1u) << again.Dump();
  EXPECT_FALSE(fs::exists(machine.Host("c:\\vad\\stygrab1.cnf")));
}

TEST(Install, InSpanishWritesTheSpanishPresetsAndDocumentation) {
  Machine machine;
  const RunResult run = machine.Run(kSpanish + InstallKeys() + kQuit);
  EXPECT_EXIT_CODE(run, 0);
  EXPECT_TRUE(run.Has("choose Instalando Tesselora" + kBuildStamp + " ...")) << run.Dump();
  EXPECT_TRUE(
      run.Has("choose Seleccionar Ecógrafo | Standard Video Compuesto | Standard S-Video | "
              "Terason | Trainer | No copiar preset (dejar ecógrafo existente)"))
      << run.Dump();
  EXPECT_EQ(run.LastProgress(), 100) << run.Dump();
  ExpectInstalled(machine, ProductFiles(1, true, true));
  ExpectInstalled(machine, PackageEntries("15"));
  EXPECT_EQ(ReadFile(machine.Host("c:\\vad\\stygrab1.cnf")),
            ReadFile(EntryNamed("15", "scstdc.cnf").source));
}

}  // namespace
}  // namespace tess::e2e

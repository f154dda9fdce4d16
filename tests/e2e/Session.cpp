#include "Session.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace tess::e2e {

std::vector<ExpectedFile> ProductFiles(int language, bool documentation, bool tutorial) {
  std::vector<ExpectedFile> files;
  auto add = [&files](const std::string& package) {
    for (ExpectedFile& file : PackageEntries(package)) {
      files.push_back(file);
    }
  };
  // Stops at 12, the same range that VerifyPercent sums. The list keeps number order, with
  // documentation and then tutorial after it.
  for (int number = 0; number <= 12; ++number) {
    add(std::to_string(number));
  }
  if (documentation) {
    add(language == 1 ? "qvdoc_tess_spa" : "qvdoc_tess_eng");
  }
  if (tutorial) {
    add("qvtutor_tess");
  }
  return files;
}

void ExpectInstalled(const Machine& machine, const std::vector<ExpectedFile>& files) {
  ASSERT_FALSE(files.empty());
  int wrong = 0;
  for (const ExpectedFile& file : files) {
    if (file.slot == 0) {
      continue;
    }
    const fs::path installed = machine.Host(InstalledPath(file));
    // The order matters: && stops at a missing file, so bytes and date are read only from a
    // regular file.
    const bool same = fs::is_regular_file(installed) &&
                      ReadFile(installed) == ReadFile(file.source) &&
                      ModificationTime(installed) == file.time;
    EXPECT_TRUE(same) << InstalledPath(file) << (fs::exists(installed) ? " differs" : " missing");
    // One line per file is plenty; a broken install would otherwise print thousands.
    if (!same && ++wrong >= 5) {
      FAIL() << "more files differ";
    }
  }
}

void ExpectAbsent(const Machine& machine, const std::vector<ExpectedFile>& files) {
  ASSERT_FALSE(files.empty());
  for (const ExpectedFile& file : files) {
    if (file.slot == 0) {
      continue;
    }
    ASSERT_FALSE(fs::exists(machine.Host(InstalledPath(file)))) << InstalledPath(file);
  }
}

ExpectedFile EntryNamed(const std::string& package, const std::string& name) {
  for (const ExpectedFile& file : PackageEntries(package)) {
    if (file.name == name) {
      return file;
    }
  }
  // Not fatal: the caller goes on with a default-constructed entry.
  ADD_FAILURE() << "package " << package << " has no " << name;
  return ExpectedFile{};
}

std::string MainMenuLine(int language, const std::string& stamp) {
  if (language == 1) {
    return "choose  Menú de instalación de Tesselora" + stamp +
           " |  Instalar TESSELORA |  Instalar Base de Datos e Imágenes de Demo |  Poner "
           "configuración del Anatomy Deck en valores de fábrica.  ATENCION! |  Seleccionar "
           "Ecógrafo.  ATENCION! |  Poner todas las configuraciones en valores de fábrica.  "
           "ATENCION! |  Editar el Nombre de la Clínica |  Verificar Instalación Tesselora |  "
           "Desinstalar TESSELORA.  ATENCION! |  Salir.";
  }
  return "choose  Tesselora Installation Menu" + stamp +
         " |  Install TESSELORA |  Install Demo Data Base and Studies |  Reset Anatomy Deck "
         "presets to factory defaults.  WARNING! |  Select Ultrasound Scanner.  WARNING! |  "
         "Reset all presets to factory defaults.  WARNING! |  Edit Clinic Name |  Verify "
         "Tesselora Installation |  Unistall TESSELORA.  WARNING! |  Quit.";
}

std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = fs::relative(it->path(), folder).string();
    struct stat status {};
    lstat(it->path().c_str(), &status);
    const std::string readOnly = (status.st_mode & S_IWUSR) == 0 ? " read-only" : "";
    if (it->is_symlink()) {
      tree[name] = "link to " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[name] = "folder" + readOnly;
    } else {
      tree[name] = ReadFile(it->path()) + readOnly;
    }
  }
  return tree;
}

// Folders are recorded too, with "<dir>" in place of bytes, so a newly made empty folder shows as
// a difference. A missing folder and an empty one both give an empty list.
std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  if (!fs::exists(folder)) {
    return files;
  }
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(item.path(), folder).generic_string();
    files.emplace_back(relative, item.is_regular_file() ? ReadFile(item.path()) : "<dir>");
  }
  // Directory iteration has no fixed order; sorting makes two snapshots comparable with ==.
  std::sort(files.begin(), files.end());
  return files;
}

fs::path ProgramWithDamagedPackage(const Machine& machine, int number) {
  std::string program = ReadFile(ProgramFile());
  const std::string blob = ReadFile(PackedDir() / "builtin_payloads.bin");
  const size_t blobStart = program.find(blob.substr(0, 4096));
  EXPECT_NE(blobStart, std::string::npos) << "the payload blob is not inside the program";
  if (blobStart == std::string::npos || blob.size() < 4096) {
    return {};
  }
  uint64_t offset = 0;
  uint64_t size = 0;
  BuiltinPayload(number, offset, size);
  // Payload offsets count from the start of the blob, so blobStart is added: with blobStart 5000,
  // offset 300 and size 80, byte 5340 changes. Flipping a bit keeps the length, so the other
  // payloads stay in place.
  program[blobStart + offset + size / 2] ^= 0x40;
  const fs::path copy = machine.Root() / "bin" / "setup_tess";
  WriteFile(copy, program);
  // Running the copy needs the owner's execute permission.
  fs::permissions(copy, fs::perms::owner_all);
  return copy;
}

}  // namespace tess::e2e

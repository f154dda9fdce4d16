#include "procedures/Uninstall.h"

#include "core/ProductFacts.h"
#include "platform/FileSystem.h"
#include "procedures/ComponentRegistration.h"
#include "procedures/ProductLayout.h"
#include "procedures/RendererComponent.h"
#include "procedures/SetupError.h"
#include "procedures/TreeDeletion.h"

namespace tess {

namespace {

// Folders of programs and generated files; every other folder under the root holds data.
constexpr const char* kProgramFolders[] = {"\\spool", "\\swp", "\\tbl", "\\doc", "\\odbc"};

bool Confirmed(MainWindow& screen, const char* title) {
  screen.SetInitialChoice(1);
  return screen.Ask(QuestionKind::Confirmation, title,
                    {" Continue| Continuar", " Return to menu| Volver al men\xA3"}) == 0;
}

void RemoveFiles(const std::string& folder, const char* pattern) {
  deltree((folder + pattern).c_str(), 0, 0);
}

}  // namespace

void UninstallProduct(FailureLog& failures, PackageImage& image, MainWindow& screen,
                      const std::string& root, const std::string& desktopFolder,
                      const std::string& quickLaunchFolder) {
  if (!Confirmed(screen,
                 " Warning: This procedure will erase all programs| Atenci\xA2n: Este proceso "
                 "borra todos los programas") ||
      !Confirmed(screen,
                 " Do you really want to erase all programs?| Realmente desea borrar todos los "
                 "programas?")) {
    return;
  }
  // A root that is a link or junction would have the files at its target deleted (a standard
  // user can plant one before an administrator uninstalls): nothing is touched.
  if (IsLinkedProductRoot(root)) {
    failures.RecordFailure("Error verifying directory %.220s", root.c_str());
    ShowFailure(screen, failures);
    return;
  }
  screen.ShowStatus("Uninstalling Tesselora ...|Desinstalando Tesselora ...");
  // Unregistered while its file is still there to be asked, and only when that file is the
  // product's own; one put there by someone else is named in a box and never loaded.
  const RendererComponent component(image, root);
  UnregisterComponent(component.File(), [&](const char* text) {
    failures.RecordFailure("%s", text);
    screen.ShowMessage(text, "Setup Error");
  });
  if (!desktopFolder.empty()) {
    RemoveFiles(desktopFolder, "\\TESSELORA.*");
    RemoveFiles(desktopFolder, "\\TESSELORA Solo 3D.*");
  }
  if (!quickLaunchFolder.empty()) {
    RemoveFiles(quickLaunchFolder, "\\Shortcut to MEDIA.*");
    RemoveFiles(quickLaunchFolder, "\\Shortcut to D_STY.*");
  }
  for (const char* folder : kProgramFolders) {
    deltree((root + folder).c_str(), 1, 1);
  }
  // Files directly in the root only: its subfolders hold the data that stays.
  deltree(root.c_str(), 0, 0);
}

}  // namespace tess

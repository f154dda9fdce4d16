/*
 * Shows the main menu, runs the chosen action and shows the menu again until Quit, whose exit code
 * comes from the failure log. The menu title and install status are formatted into the session
 * beforehand, since the menu and the install only read them there. Actions report through that
 * shared log, which is why the ones started here clear it before they work.
 */
#include "app/MainMenu.h"

#include <cstdio>

#include "app/DemoDatabaseSequence.h"
#include "app/InstallSequence.h"
#include "app/VerifySequence.h"
#include "procedures/Presets.h"
#include "procedures/Uninstall.h"
#include "ui/ClinicNameEditor.h"

namespace tess {

void FormatMenuTexts(Session& session) {
  const char* stamp = session.setup.BuildStamp();
  // The stamp is passed twice because each language half, split by "|", has its own %s. A text too
  // long for the buffer is cut but still terminated.
  std::snprintf(session.menuTitle, sizeof session.menuTitle,
                " Tesselora Installation Menu%s| Men\xA3 de instalaci\xA2n de Tesselora%s", stamp,
                stamp);
  std::snprintf(session.installStatus, sizeof session.installStatus,
                "Installing Tesselora%s ...|Instalando Tesselora%s ...", stamp, stamp);
}

namespace {

int ChooseFromMainMenu(Session& session) {
  MainWindow& screen = session.screen;
  screen.SetInitialChoice(0);
  // The order of these rows must match MenuChoice, since the row index is cast to it: row 5, the
  // clinic name, runs EditClinicName = 5.
  return screen.Choose(
      session.menuTitle,
      {
          " Install TESSELORA| Instalar TESSELORA",
          " Install Demo Data Base and Studies| Instalar Base de Datos e Im\xA0genes de Demo",
          " Reset Anatomy Deck presets to factory defaults.  WARNING!| Poner configuraci\xA2n del "
          "Anatomy Deck en valores de f\xA0"
          "brica.  ATENCION!",
          " Select Ultrasound Scanner.  WARNING!| Seleccionar Ec\xA2grafo.  ATENCION!",
          " Reset all presets to factory defaults.  WARNING!| Poner todas las configuraciones en "
          "valores de f\xA0"
          "brica.  ATENCION!",
          " Edit Clinic Name| Editar el Nombre de la Cl\xA1nica",
          " Verify Tesselora Installation| Verificar Instalaci\xA2n Tesselora",
          " Unistall TESSELORA.  WARNING!| Desinstalar TESSELORA.  ATENCION!",
          " Quit.| Salir.",
      });
}

void EditClinicNameAction(Session& session) {
  session.screen.ShowStatus("");
  session.state.failures.ClearFailure();
  // Recorded like the install's refusals, so that a scripted run whose name was not saved does
  // not end as a success.
  const char* shown = nullptr;
  // A false return with no text shown leaves the log empty, so it does not count as a failure.
  if (!EditClinicName(session.screen, session.productRoot, &shown) && shown != nullptr) {
    session.state.failures.RecordFailure("%s", shown);
  }
}

void UninstallAction(Session& session) {
  InstallerState& state = session.state;
  state.failures.ClearFailure();
  UninstallProduct(state.failures, state.image, session.screen, session.productRoot,
                   session.desktopFolder, session.quickLaunchFolder);
}

}  // namespace

bool RunMenuChoice(Session& session, int choice) {
  InstallerState& state = session.state;
  MainWindow& screen = session.screen;
  switch (static_cast<MenuChoice>(choice)) {
    case MenuChoice::Install:
      RunInstall(session);
      break;
    case MenuChoice::DemoDatabase:
      RunDemoDatabaseInstall(session);
      break;
    case MenuChoice::ResetAnatomyPresets:
      ResetAnatomyPresets(state, screen, session.productRoot);
      break;
    case MenuChoice::SelectScanner:
      SelectScannerAction(state, screen, session.setup.TerasonFlag(), session.productRoot,
                          session.desktopFolder);
      break;
    case MenuChoice::ResetAllPresets:
      ResetAllPresetsAction(state, screen, session.productRoot);
      break;
    case MenuChoice::EditClinicName:
      EditClinicNameAction(session);
      break;
    case MenuChoice::Verify:
      RunVerify(session);
      break;
    case MenuChoice::Uninstall:
      UninstallAction(session);
      break;
    case MenuChoice::Quit:
      // The one way to end the loop; a number without a case falls through to true and the menu
      // comes back.
      return false;
  }
  return true;
}

int QuitExitCode(const Session& session) {
  // Reads what is still in the log, so a failure cleared by a later action no longer counts.
  return session.state.failures.HasFailure() ? 1 : 0;
}

int RunMainMenu(Session& session) {
  for (;;) {
    // Applying a plan opens the progress bar and leaves it open, so it is closed before the menu
    // returns.
    session.screen.CloseProgress();
    const int choice = ChooseFromMainMenu(session);
    // A negative choice picks no row: the menu is asked again rather than left.
    if (choice < 0) {
      continue;
    }
    if (!RunMenuChoice(session, choice)) {
      return QuitExitCode(session);
    }
  }
}

}  // namespace tess

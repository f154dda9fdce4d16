// What the program sets up before anything else runs. Both are no-ops on the simulated host.
#pragma once

namespace tess::platform {

// Libraries loaded by name are looked for in the system folder only: a DLL planted beside the
// program or in the current folder never loads with the installer's rights. Call it first.
void RestrictLibrarySearch();

// The installer is a windowed program, which gets no console. Started from one, its standard
// output and error go to that console, unless the caller handed it its own (redirected) handles,
// which are kept as they are.
void UseParentConsole();

}  // namespace tess::platform

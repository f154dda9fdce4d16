// Facts about the running program and its host.
#pragma once

#include <string>

namespace tess::platform {

// Full Windows path of the running program ("c:\...\setup_tess.exe"; on Linux a "z:\..." name).
std::string ProgramPath();
// The folder of the running program: the drive and directory part of ProgramPath, with its
// final backslash. Files that travel with the program (package files, the sounds) lie there.
std::string ProgramFolder();
// A path given on the command line, as the program sees it on Windows (Linux: a host path
// becomes its "z:\..." name).
std::string CommandLinePath(const char* argument);
// Raises the limit of simultaneously open C streams.
void RaiseOpenFileLimit(int count);

}  // namespace tess::platform

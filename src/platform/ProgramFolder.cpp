/*
 * Cuts ProgramPath after its directory part, so a file name can follow directly.
 */
#include "platform/Process.h"
#include "platform/WindowsPath.h"

namespace tess::platform {

std::string ProgramFolder() {
  const std::string program = ProgramPath();
  return program.substr(0, DirectoryPartLength(program));
}

}  // namespace tess::platform

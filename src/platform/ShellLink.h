// Shell links (.lnk). Windows: IShellLinkA saved through IPersistFile. Linux: the Shell Link
// binary format written directly.
#pragma once

namespace tess::platform {

struct ShellLinkProperties {
  const char* target = "";            // required
  const char* description = "";       // "" = not set
  const char* arguments = "";         // "" = not set
  const char* workingDirectory = "";  // "" = not set
  const char* iconPath = "";          // "" = not set
  int iconIndex = 0;
};

// Writes (or replaces) the link file. False when it cannot be created or saved.
bool SaveShellLink(const ShellLinkProperties& link, const char* linkPath);

}  // namespace tess::platform

/*
 * Finds the shell folders and writes shell links into them. MakeShortcuts drives the work: for
 * each folder it goes through the shared shortcut table, builds full target and link paths from
 * the matching rows, and hands them to CreateShortcut, which passes them to the platform layer.
 * Failures come back as bools and become one message per folder.
 */
#include "procedures/Shortcuts.h"

#include "core/ProductFacts.h"
#include "platform/ShellLink.h"
#include "platform/SpecialFolders.h"

namespace tess {

namespace {

constexpr const char* kQuickLaunchSuffix = "\\Microsoft\\Internet Explorer\\Quick Launch";

// Both shortcut messages have one wording in both languages.
constexpr const char* kDesktopShortcutError = "Error creating desktop shortcut(s)";
constexpr const char* kQuickLaunchShortcutError = "Error creating Quick Launch shortcut(s)";

// Every shortcut of the folder is attempted, also after one failed.
bool MakeFolderShortcuts(product::ShortcutFolder which, const std::string& root,
                         const std::string& folder) {
  bool all = true;
  for (const product::Shortcut& shortcut : product::kShortcuts) {
    if (shortcut.folder != which) {
      continue;
    }
    // The target is appended to the root as it stands, while the link name gets its separator
    // here, so the row's target must bring its own backslash. Making the link before the && below
    // keeps one failure from skipping the next link.
    const bool made = CreateShortcut(root + shortcut.target, folder + "\\" + shortcut.linkName,
                                     shortcut.description, shortcut.arguments,
                                     shortcut.inWorkingRoot ? root : std::string(), "", 0);
    all = made && all;
  }
  return all;
}

bool MakeDesktopShortcuts(const std::string& root, const std::string& folder) {
  return MakeFolderShortcuts(product::ShortcutFolder::Desktop, root, folder);
}

bool MakeQuickLaunchShortcuts(const std::string& root, const std::string& folder) {
  return MakeFolderShortcuts(product::ShortcutFolder::QuickLaunch, root, folder);
}

}  // namespace

std::string GetSpecialFolder(int csidl) {
  std::string path;
  if (!platform::GetSpecialFolderPath(csidl, path)) {
    return std::string();
  }
  return path;
}

std::string GetDesktopFolder() {
  return GetSpecialFolder(platform::kCsidlDesktopDirectory);
}

std::string GetQuickLaunchFolder() {
  return GetSpecialFolder(platform::kCsidlAppData) + kQuickLaunchSuffix;
}

bool CreateShortcut(const std::string& target, const std::string& linkPath,
                    const std::string& description, const std::string& arguments,
                    const std::string& workingDirectory, const std::string& iconPath,
                    int iconIndex) {
  if (target.empty() || linkPath.empty()) {
    return false;
  }
  platform::ShellLinkProperties link;
  // The link only borrows these pointers; the strings outlive the SaveShellLink call. An empty
  // string arrives as a non-null pointer to an empty text, which SaveShellLink treats as unset.
  link.target = target.c_str();
  link.description = description.c_str();
  link.arguments = arguments.c_str();
  link.workingDirectory = workingDirectory.c_str();
  link.iconPath = iconPath.c_str();
  link.iconIndex = iconPath.empty() ? 0 : iconIndex;
  return platform::SaveShellLink(link, linkPath.c_str());
}

void MakeShortcuts(const std::string& root, const std::string& desktopFolder,
                   const std::string& quickLaunchFolder, bool terason,
                   const ShortcutMessage& showMessage) {
  // A Terason workstation runs the product from the scanner's own software, not from the desktop.
  if (!terason && !desktopFolder.empty() && !MakeDesktopShortcuts(root, desktopFolder)) {
    showMessage(kDesktopShortcutError);
  }
  // Tested apart from the desktop pair, so Quick Launch links are made on a Terason too, and after
  // a desktop failure.
  if (!quickLaunchFolder.empty() && !MakeQuickLaunchShortcuts(root, quickLaunchFolder)) {
    showMessage(kQuickLaunchShortcutError);
  }
}

}  // namespace tess

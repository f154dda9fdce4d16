// The product's shortcuts: the shell folders they go in, one shell link, and the four links the
// Install sequence makes.
#pragma once

#include <functional>
#include <string>

namespace tess {

// Path of a shell special folder (a CSIDL number), or "" when the shell has none.
std::string GetSpecialFolder(int csidl);
// The current user's desktop directory, or "".
std::string GetDesktopFolder();
// The application-data folder + "\Microsoft\Internet Explorer\Quick Launch". Never empty: without
// an application-data folder it is that suffix alone, a folder on the current drive.
std::string GetQuickLaunchFolder();

// Writes (or replaces) the link file `linkPath` pointing at `target`. An empty text leaves its
// property unset; the icon location is set only with an icon path. False when target or link
// path is empty or the link cannot be saved.
bool CreateShortcut(const std::string& target, const std::string& linkPath,
                    const std::string& description, const std::string& arguments,
                    const std::string& workingDirectory, const std::string& iconPath,
                    int iconIndex);

// Shows a message to the operator in a box with an empty caption.
using ShortcutMessage = std::function<void(const char* text)>;

// The two desktop links (not when `terason` is set, nor without a desktop folder) and the two
// Quick Launch links (not without a Quick Launch folder). Every link is attempted; a pair with a
// failure is reported once through `showMessage`. Never stops the caller.
void MakeShortcuts(const std::string& root, const std::string& desktopFolder,
                   const std::string& quickLaunchFolder, bool terason,
                   const ShortcutMessage& showMessage);

}  // namespace tess

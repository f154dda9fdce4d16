// Case-insensitive name lookup in host folders, with the names of recently read folders kept,
// so that creating many files in one folder does not read the whole folder once per file.
#pragma once

#include <string>
#include <string_view>

namespace tess::platform::posix {

// The entry of the host folder `folder` that equals `name` ignoring A-Z case (of several, the
// smallest, so that the answer is stable); false when there is none.
bool FindIgnoringCase(const std::string& folder, std::string_view name, std::string& found);

// This process has just created `hostPath`: its folder's kept names learn it.
void NoteCreated(const std::string& hostPath);

// The same two for a folder held open: its status and its names are read through the handle,
// so they are those of the folder the handle holds whatever happens to its path meanwhile.
bool FindIgnoringCaseIn(int folderFd, const std::string& folder, std::string_view name,
                        std::string& found);
void NoteCreatedIn(int folderFd, const std::string& folder, const std::string& name);

}  // namespace tess::platform::posix

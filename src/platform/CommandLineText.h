// The command line's texts as the program reads and answers them: each argument in UTF-8 (on
// Windows from the wide command line, since the narrow arguments are in the ANSI code page and
// lose what it has no letter for), and the usage text shown where the operator sees it.
#pragma once

#include <string>
#include <vector>

namespace tess::platform {

// The arguments after the program's name, in UTF-8, in the order given. Falls back to the narrow
// arguments when the wide command line does not split into as many.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Writes the UTF-8 text to standard output; a Windows program without a console (started from
// Explorer or a shortcut) shows it in a message box with `title` instead.
void ShowPlainText(const char* title, const std::string& text);

}  // namespace tess::platform

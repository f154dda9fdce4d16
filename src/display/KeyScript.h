// Key scripts (TESS_KEYS): key names separated by blanks or new lines, and "text" in double
// quotes to type characters (UTF-8, typed as code page 437; \" and \\ inside).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess::display {

// Parses a script into key codes (typed characters are their code page 437 value). False with
// a one-line error text (naming the line and column) for an unknown name, bad syntax or a
// character that code page 437 cannot show or that is a control code there (§ is 0x15); `keys`
// is then empty.
bool ParseKeyScript(std::string_view script, std::vector<uint16_t>& keys, std::string& error);

// TESS_KEYS: the contents of the file it names when such a file exists, else the text itself.
bool LoadKeyScript(const std::string& setting, std::vector<uint16_t>& keys, std::string& error);

}  // namespace tess::display

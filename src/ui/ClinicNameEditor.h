// The clinic-name form: one text field and the Save and Cancel buttons, over "clinic.cnf"
// under the product root, the one-line file from which the product prints the clinic's name.
#pragma once

#include <string>

namespace tess {

class MainWindow;

// The form's field: the clinic's name is at most this many characters of code page 437.
inline constexpr int kClinicNameLength = 29;

inline constexpr const char* kInstallFirstText =
    "Install Tesselora first|Instalar Tesselora primero";
inline constexpr const char* kClinicFileErrorText =
    "Error creating clinic.cnf|Error creando clinic.cnf";

// True when the form closed without a write failure; false when the product is not
// installed, the form cannot be built, or the file cannot be written. When false and a message
// was shown, `shownMessage` (if given) receives that message's text.
bool EditClinicName(MainWindow& window, const std::string& productRoot,
                    const char** shownMessage = nullptr);

}  // namespace tess

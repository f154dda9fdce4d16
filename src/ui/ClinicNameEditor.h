// The clinic-name form: one text field and the Save and Cancel buttons, over "clinic.cnf"
// under the product root, the one-line file from which the product prints the clinic's name.
#pragma once

#include <string>

namespace tess {

class MainWindow;

// True when the form closed without a write failure; false when the product is not
// installed, the form cannot be built, or the file cannot be written.
bool EditClinicName(MainWindow& window, const std::string& productRoot);

}  // namespace tess

// A module that LoadLibraryEx loaded, as the platform's Library (freed with the object), and the
// one way components are loaded.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/Library.h"

namespace tess::platform {

std::unique_ptr<Library> WrapModule(HMODULE module);

// `fullPath` (as GetFullPathName gives it) loaded with the DLLs it needs looked for in its own
// folder and the system folder only: never beside the installer, in the current folder or on the
// PATH, where anyone may have put a DLL of a system DLL's name that would run as administrator.
HMODULE LoadComponentModule(const char* fullPath);

}  // namespace tess::platform

// Registration of self-registering COM libraries through their own entry points.
#pragma once

namespace tess {

// Calls "DllRegisterServer" (doRegister) or "DllUnregisterServer" of each library, in order,
// inside one OLE session. A failing library does not stop the others. True only when every
// library loaded, had the entry point and reported success.
bool RegisterComponents(const char* const* paths, int count, bool doRegister);

bool RegisterComponent(const char* path);
bool UnregisterComponent(const char* path);

}  // namespace tess

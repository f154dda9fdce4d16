// Registration of self-registering COM libraries through their own entry points, loading only
// the product's own copy of each library.
#pragma once

#include <cstdint>
#include <functional>

namespace tess {

// A component as the product installs it: its path and the size and MD5 digest of the package
// entry that wrote it. Without an entry (`known` false) no file at the path is the product's.
struct ComponentFile {
  const char* path = nullptr;
  bool known = false;
  uint32_t size = 0;
  uint8_t md5[16] = {};
};

// Gets the text that names a file found at a component's path that is not the product's own.
using ComponentRefusal = std::function<void(const char* text)>;
// Called once a component's bytes have passed their check, before it is loaded (tests change the
// file there).
using ComponentChecked = std::function<void(const char* path)>;

// Calls "DllRegisterServer" (doRegister) or "DllUnregisterServer" of each library, in order,
// inside one OLE session. A failing library does not stop the others. True only when every
// library loaded, had the entry point and reported success.
//
// The installer runs elevated, and anyone may put a file at a component's path: a file is loaded
// only when it is the product's own. It is held open so that nobody can change it meanwhile, its
// size and MD5 digest, read through the held file, must be those of its package entry, and the
// held file itself is loaded. A file that is not the product's own (another size or other bytes,
// a link or reparse point, not a plain file, or its name leading to another file by the time it
// is loaded) is not loaded: `refused` gets the text naming it ("%.220s" of the path), and the
// result is false. A missing file is a failure that names nothing.
bool RegisterComponents(const ComponentFile* files, int count, bool doRegister,
                        const ComponentRefusal& refused, const ComponentChecked& checked = nullptr);

bool RegisterComponent(const ComponentFile& file, const ComponentRefusal& refused);
bool UnregisterComponent(const ComponentFile& file, const ComponentRefusal& refused);

}  // namespace tess

// Shell special folders through the item-list API, which every Windows shell has.
#include "platform/SpecialFolders.h"

#include <shlobj.h>
#include <windows.h>

namespace tess::platform {

bool GetSpecialFolderPath(int csidl, std::string& out) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) {
    return false;
  }
  char buffer[MAX_PATH] = {};
  bool converted = SHGetPathFromIDListA(items, buffer) != FALSE;
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator != nullptr) {
    allocator->Free(items);
    allocator->Release();
  }
  if (!converted) {
    return false;
  }
  out = buffer;
  return true;
}

}  // namespace tess::platform

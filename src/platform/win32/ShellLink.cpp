// Shell links through the shell's own link object: IShellLinkA saved with IPersistFile, COM
// initialised for the call and uninitialised on every way out.
#include "platform/ShellLink.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include "platform/FileSystem.h"

namespace tess::platform {
namespace {

// Every successful CoInitialize (S_OK, or S_FALSE when the thread had COM already) is balanced by
// one CoUninitialize; a failed one (another apartment mode) must not be.
class ComSession {
 public:
  ComSession() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComSession() {
    if (ok_)
      CoUninitialize();
  }
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;

 private:
  bool ok_;
};

bool IsSet(const char* text) {
  return text != nullptr && text[0] != '\0';
}

}  // namespace

bool SaveShellLink(const ShellLinkProperties& link, const char* linkPath) {
  ComSession com;
  if (!IsSet(link.target) || !IsSet(linkPath))
    return false;

  IShellLinkA* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shellLink)))) {
    return false;
  }
  shellLink->SetPath(link.target);
  if (IsSet(link.description))
    shellLink->SetDescription(link.description);
  if (IsSet(link.arguments))
    shellLink->SetArguments(link.arguments);
  if (IsSet(link.workingDirectory))
    shellLink->SetWorkingDirectory(link.workingDirectory);
  if (IsSet(link.iconPath))
    shellLink->SetIconLocation(link.iconPath, link.iconIndex);

  IPersistFile* persist = nullptr;
  if (FAILED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    shellLink->Release();
    return false;
  }
  WCHAR widePath[MAX_PATH];
  bool saved = false;
  // The shell's Save opens the file as any program does, following a link in its place; a link
  // there goes first, as for every file the program writes.
  const bool planted = IsLink(linkPath) && !RemoveLink(linkPath);
  if (!planted && MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH) != 0) {
    saved = SUCCEEDED(persist->Save(widePath, TRUE));
  }
  persist->Release();
  shellLink->Release();
  return saved;
}

}  // namespace tess::platform

/*
 * Loads the link file into a shell link object through IPersistFile, then asks its IShellLinkA for
 * each field. The first step that fails sets `error`, and every path runs through the same
 * releases at the end.
 */
#include "ReadBack.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

namespace tess::testing {

bool ReadShellLink(const std::string& windowsLinkPath, LinkFields& out, std::string& error) {
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  IPersistFile* persist = nullptr;
  bool ok = false;
  WCHAR wide[MAX_PATH];
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link)))) {
    error = "no shell link object";
  } else if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    error = "no IPersistFile";
  } else if (MultiByteToWideChar(CP_ACP, 0, windowsLinkPath.c_str(), -1, wide, MAX_PATH) == 0 ||
             FAILED(persist->Load(wide, STGM_READ))) {
    error = "cannot load " + windowsLinkPath;
  } else {
    char text[MAX_PATH * 2];
    WIN32_FIND_DATAA find;
    // SLGP_RAWPATH leaves environment variables in the target unexpanded.
    if (SUCCEEDED(link->GetPath(text, sizeof text, &find, SLGP_RAWPATH)))
      out.target = text;
    if (SUCCEEDED(link->GetDescription(text, sizeof text)))
      out.description = text;
    if (SUCCEEDED(link->GetArguments(text, sizeof text)))
      out.arguments = text;
    if (SUCCEEDED(link->GetWorkingDirectory(text, sizeof text)))
      out.workingDirectory = text;
    // A getter that failed leaves its field as the caller passed it, and the read still counts as
    // successful.
    ok = true;
  }
  if (persist)
    persist->Release();
  if (link)
    link->Release();
  CoUninitialize();
  return ok;
}

}  // namespace tess::testing

// A component that imports winmm.dll, a system DLL that is not a KnownDLL: loading it makes the
// loader look for winmm.dll along the search path the component was loaded with, where a DLL
// planted under that name would be picked up.
#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
  return timeGetTime() != 0 ? S_OK : S_FALSE;
}

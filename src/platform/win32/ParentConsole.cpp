// A windowed program started from a console inherits no standard handles from it: the console's
// own handles belong to console programs. Attaching to the parent's console and binding the C
// streams to it brings the standard-error lines (a wrong key script, a display that fails) back
// to the operator's console. Handles the caller passed on purpose (a pipe, a file: what tests
// and scripts use) are valid and stay untouched.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "platform/ProcessStart.h"

namespace tess::platform {
namespace {

bool HasUsableHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// freopen cannot serve: some runtimes refuse to reopen a stream that started without a handle.
// The console goes to the stream's descriptor instead.
void Bind(FILE* stream, DWORD which, int descriptor) {
  HANDLE console =
      CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) {
    return;
  }
  const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(console), _O_TEXT);
  if (opened < 0) {
    CloseHandle(console);
    return;
  }
  const bool bound = _dup2(opened, descriptor) == 0;
  _close(opened);
  if (!bound) {
    return;
  }
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
  // A stream that started without a handle is marked with a negative descriptor.
  if (_fileno(stream) < 0) {
    stream->_file = descriptor;
  }
  setvbuf(stream, nullptr, _IONBF, 0);  // lines reach the console before the program ends
}

}  // namespace

void UseParentConsole() {
  const bool outputUsable = HasUsableHandle(STD_OUTPUT_HANDLE);
  const bool errorUsable = HasUsableHandle(STD_ERROR_HANDLE);
  if (outputUsable && errorUsable) {
    return;
  }
  // Started from Explorer there is no parent console and nobody to read the lines. A process
  // given a console already (Wine hands a console parent's to its windowed children) uses it.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) {
    return;
  }
  if (!outputUsable) {
    Bind(stdout, STD_OUTPUT_HANDLE, 1);
  }
  if (!errorUsable) {
    Bind(stderr, STD_ERROR_HANDLE, 2);
  }
}

}  // namespace tess::platform

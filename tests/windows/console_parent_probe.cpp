// Stands in for the console an operator starts the installer from: opens a console of its own,
// starts the program given as argument 1 with no standard handles (as a windowed program started
// from a console gets them), waits for it, then reports on its own standard output the program's
// exit code and every line the program left in the console:
//   exit <code>
//   console: <text of a console row>
#include <windows.h>

#include <string>

namespace {

HANDLE g_report = INVALID_HANDLE_VALUE;

void Report(const std::string& text) {
  DWORD written = 0;
  WriteFile(g_report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int Fail(const char* what) {
  Report(std::string("probe: ") + what + " failed, error " + std::to_string(GetLastError()) + "\n");
  return 125;
}

void ReportConsoleRows() {
  HANDLE console =
      CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) {
    Fail("reading the console");
    return;
  }
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::string text(static_cast<size_t>(info.dwSize.X), ' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(console, text.data(), static_cast<DWORD>(text.size()), {0, row},
                                &read);
    text.resize(read);
    text.erase(text.find_last_not_of(' ') + 1);
    Report("console: " + text + "\n");
  }
  CloseHandle(console);
}

}  // namespace

int main(int argc, char** argv) {
  g_report = GetStdHandle(STD_OUTPUT_HANDLE);  // the test's pipe, kept through the new console
  if (argc != 2) {
    Report("usage: console_parent_probe PROGRAM.exe\n");
    return 125;
  }
  FreeConsole();
  if (!AllocConsole()) {
    return Fail("AllocConsole");
  }
  std::string commandLine = std::string("\"") + argv[1] + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // and every handle null
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return Fail("CreateProcess");
  }
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 124);
    return Fail("waiting for the program");
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  Report("exit " + std::to_string(code) + "\n");
  ReportConsoleRows();
  return 0;
}

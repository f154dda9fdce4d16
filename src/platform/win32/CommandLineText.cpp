#include "platform/CommandLineText.h"

#include <stdio.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace tess::platform {

namespace {

std::string ToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return {};
  }
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size - 1));
  return out;
}

std::wstring ToWide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 1) {
    return {};
  }
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  out.resize(static_cast<size_t>(size - 1));
  return out;
}

// After UseParentConsole: a console, a pipe or a file the caller handed over.
bool StandardOutputUsable() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr && count == argc) {
    for (int k = 1; k < count; ++k) {
      arguments.push_back(ToUtf8(wide[k]));
    }
    LocalFree(wide);
    return arguments;
  }
  if (wide != nullptr) {
    LocalFree(wide);
  }
  for (int k = 1; k < argc; ++k) {
    arguments.emplace_back(argv[k] != nullptr ? argv[k] : "");
  }
  return arguments;
}

void ShowPlainText(const char* title, const std::string& text) {
  if (StandardOutputUsable()) {
    fputs(text.c_str(), stdout);
    fflush(stdout);
    return;
  }
  MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace tess::platform

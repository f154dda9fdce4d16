#include "platform/win32/HandleChecks.h"

namespace tess::platform::win32 {

bool QueryFacts(HANDLE handle, HandleFacts& out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  out.attributes = info.dwFileAttributes;
  out.links = info.nNumberOfLinks;
  out.volume = info.dwVolumeSerialNumber;
  out.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) {
      return {};
    }
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.assign(length + 1, L'\0');  // the size asked for, with its terminator
  }
  return {};
}

bool IsEntryOf(HANDLE handle, const std::wstring& folderPath, const std::wstring& name,
               std::wstring& path) {
  if (folderPath.empty() || name.empty()) {
    return false;
  }
  path = FinalPath(handle);
  std::wstring expected = folderPath;
  if (expected.back() != L'\\') {
    expected += L'\\';
  }
  expected += name;
  return path.size() == expected.size() &&
         CompareStringOrdinal(path.data(), static_cast<int>(path.size()), expected.data(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace tess::platform::win32

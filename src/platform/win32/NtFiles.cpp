#include "platform/win32/NtFiles.h"

#include <cstring>
#include <vector>

namespace tess::platform::win32 {
namespace {

using NtCreateFileFunction = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                              PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                              ULONG, PVOID, ULONG);
using NtSetInformationFileFunction = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG,
                                                      FILE_INFORMATION_CLASS);
using StatusToErrorFunction = ULONG(NTAPI*)(NTSTATUS);
using NtQueryDirectoryFileFunction = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID,
                                                      PIO_STATUS_BLOCK, PVOID, ULONG,
                                                      FILE_INFORMATION_CLASS, BOOLEAN,
                                                      PUNICODE_STRING, BOOLEAN);

template <typename Function>
Function NtEntry(const char* name) {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(ntdll, name)));
}

NtCreateFileFunction CreateFileEntry() {
  static const NtCreateFileFunction entry = NtEntry<NtCreateFileFunction>("NtCreateFile");
  return entry;
}

constexpr NTSTATUS kNotFound = static_cast<NTSTATUS>(0xC0000034L);      // name not found
constexpr NTSTATUS kNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);    // no such file
constexpr NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003AL);  // path not found
constexpr NTSTATUS kNotImplemented = static_cast<NTSTATUS>(0xC0000002L);

}  // namespace

void OwnedHandle::Reset(HANDLE handle) {
  if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_);
  }
  handle_ = handle;
}

namespace {

UNICODE_STRING Counted(const std::wstring& text) {
  UNICODE_STRING counted;
  counted.Buffer = const_cast<PWSTR>(text.c_str());
  counted.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  counted.MaximumLength = counted.Length;
  return counted;
}

// `name` in `folder`; an empty name opens the folder itself again, as a new handle.
NTSTATUS OpenIn(HANDLE folder, const std::wstring& name, const RelativeOpen& how, OwnedHandle& out,
                bool* created) {
  const NtCreateFileFunction create = CreateFileEntry();
  if (create == nullptr) {
    return kNotImplemented;
  }
  UNICODE_STRING text = Counted(name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      create(&handle, how.access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, how.disposition,
             how.options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status >= 0) {
    out.Reset(handle);
    if (created != nullptr) {
      *created = io.Information == FILE_CREATED;
    }
  }
  return status;
}

}  // namespace

NTSTATUS OpenRelative(HANDLE folder, const std::wstring& name, const RelativeOpen& how,
                      OwnedHandle& out, bool* created) {
  if (name.empty() || name.size() > 32767 || name.find_first_of(L"\\/") != std::wstring::npos) {
    return kNotFound;
  }
  return OpenIn(folder, name, how, out, created);
}

bool QueryListedEntry(HANDLE folder, const std::wstring& name, ULONG& attributes, uint64_t& id) {
  static const NtQueryDirectoryFileFunction query =
      NtEntry<NtQueryDirectoryFileFunction>("NtQueryDirectoryFile");
  if (query == nullptr || name.empty() || name.find_first_of(L"*?<>\"") != std::wstring::npos) {
    return false;
  }
  RelativeOpen how;
  how.access = FILE_LIST_DIRECTORY;
  how.options = FILE_DIRECTORY_FILE;
  OwnedHandle fresh;
  if (OpenIn(folder, L"", how, fresh, nullptr) < 0) {
    return false;
  }
  alignas(8) unsigned char buffer[sizeof(FILE_ID_BOTH_DIR_INFORMATION) + 520 * sizeof(wchar_t)];
  IO_STATUS_BLOCK io{};
  UNICODE_STRING mask = Counted(name);
  if (query(fresh.get(), nullptr, nullptr, nullptr, &io, buffer, sizeof buffer,
            FileIdBothDirectoryInformation, TRUE, &mask, TRUE) < 0) {
    return false;
  }
  const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(buffer);
  attributes = entry->FileAttributes;
  id = static_cast<uint64_t>(entry->FileId.QuadPart);
  return true;
}

bool IsMissing(NTSTATUS status) {
  return status == kNotFound || status == kNoSuchFile || status == kPathNotFound;
}

void SetLastErrorFromStatus(NTSTATUS status) {
  static const StatusToErrorFunction convert =
      NtEntry<StatusToErrorFunction>("RtlNtStatusToDosError");
  SetLastError(convert != nullptr ? convert(status) : ERROR_ACCESS_DENIED);
}

bool RenameRelative(HANDLE handle, HANDLE folder, const std::wstring& name, bool replace) {
  static const auto entry = NtEntry<NtSetInformationFileFunction>("NtSetInformationFile");
  if (entry == nullptr) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  // FILE_RENAME_INFORMATION, the native form: the name relative to the root directory's handle.
  struct RenameInformation {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    ULONG fileNameLength;
    WCHAR fileName[1];
  };
  constexpr ULONG kFileRenameInformation = 10;
  const size_t nameBytes = name.size() * sizeof(WCHAR);
  std::vector<unsigned char> buffer(sizeof(RenameInformation) + nameBytes);
  auto* info = reinterpret_cast<RenameInformation*>(buffer.data());
  info->replaceIfExists = replace ? TRUE : FALSE;
  info->rootDirectory = folder;
  info->fileNameLength = static_cast<ULONG>(nameBytes);
  std::memcpy(info->fileName, name.data(), nameBytes);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = entry(handle, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                                static_cast<FILE_INFORMATION_CLASS>(kFileRenameInformation));
  if (status != 0) {
    SetLastErrorFromStatus(status);
    return false;
  }
  return true;
}

bool MarkForDeletion(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

bool LinksFollowedWhateverAsked() {
  static const bool wine = NtEntry<FARPROC>("wine_get_version") != nullptr;
  return wine;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  }
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
  }
  return narrow;
}

}  // namespace tess::platform::win32

#include "platform/win32/FolderEntries.h"

namespace tess::platform::win32 {
namespace {

bool IsKind(const HandleFacts& facts, EntryKind kind) {
  switch (kind) {
    case EntryKind::PlainFile:
      return !facts.IsReparsePoint() && !facts.IsDirectory() && !facts.IsReadOnly();
    case EntryKind::NonDirectory:
      return !facts.IsDirectory() && !facts.IsReadOnly();
    case EntryKind::Link:
      return facts.IsReparsePoint();
    case EntryKind::EmptyFolder:
      return !facts.IsReparsePoint() && facts.IsDirectory() && !facts.IsReadOnly();
  }
  return false;
}

ULONG KindOptions(EntryKind kind) {
  switch (kind) {
    case EntryKind::PlainFile:
    case EntryKind::NonDirectory:
      return FILE_NON_DIRECTORY_FILE;
    case EntryKind::EmptyFolder:
      return FILE_DIRECTORY_FILE;
    case EntryKind::Link:
      break;
  }
  return 0;
}

// Wine opens a name by following whatever link stands there at that moment and notes the name
// it reached a moment later, so a link exchanged with the entry in between passes the final-path
// check. Its listing of the folder is read through the folder's own handle, though: the entry is
// the one reached only when the listing shows it, no link, with the identity the handle has.
bool ListedAsReached(const CheckedFolder& folder, const std::wstring& name,
                     const HandleFacts& reached) {
  if (!LinksFollowedWhateverAsked()) {
    return true;  // Windows opened the reparse point itself, which its attributes show
  }
  ULONG attributes = 0;
  uint64_t id = 0;
  return QueryListedEntry(folder.handle.get(), name, attributes, id) &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && id == reached.index;
}

// The new file checked before it is handed out: what it reached is that name of the folder and
// nothing else shares it.
bool IsOwnPlainFile(HANDLE handle, const CheckedFolder& folder, const std::wstring& name) {
  HandleFacts facts;
  std::wstring path;
  return QueryFacts(handle, facts) && !facts.IsReparsePoint() && !facts.IsDirectory() &&
         facts.links == 1 && GetFileType(handle) == FILE_TYPE_DISK &&
         IsEntryOf(handle, folder.path, name, path) && ListedAsReached(folder, name, facts);
}

bool Truncate(HANDLE handle) {
  FILE_END_OF_FILE_INFO end{};
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0;
}

}  // namespace

bool IsEntryName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/") == std::wstring::npos;
}

Reached OpenEntry(const CheckedFolder& folder, const std::wstring& name, ACCESS_MASK access,
                  ULONG options, OwnedHandle& out, HandleFacts& facts) {
  if (!IsEntryName(name)) {
    return Reached::Refused;
  }
  RelativeOpen how;
  how.access = access | FILE_READ_ATTRIBUTES;
  how.options = options;
  const NTSTATUS status = OpenRelative(folder.handle.get(), name, how, out);
  if (status < 0) {
    SetLastErrorFromStatus(status);
    return IsMissing(status) ? Reached::Missing : Reached::Refused;
  }
  std::wstring path;
  if (!QueryFacts(out.get(), facts) || !IsEntryOf(out.get(), folder.path, name, path) ||
      (!facts.IsReparsePoint() && !ListedAsReached(folder, name, facts))) {
    out.Reset(nullptr);
    SetLastError(ERROR_ACCESS_DENIED);
    return Reached::Refused;
  }
  return Reached::Done;
}

Reached OpenSubfolder(const CheckedFolder& folder, const std::wstring& name, ULONG disposition,
                      CheckedFolder& out, HandleFacts* facts) {
  if (!IsEntryName(name)) {
    return Reached::Refused;
  }
  RelativeOpen how;
  how.access = kFolderAccess;
  how.disposition = disposition;
  how.options = FILE_DIRECTORY_FILE;
  OwnedHandle handle;
  const NTSTATUS status = OpenRelative(folder.handle.get(), name, how, handle);
  if (status < 0) {
    SetLastErrorFromStatus(status);
    return IsMissing(status) ? Reached::Missing : Reached::Refused;
  }
  HandleFacts found;
  std::wstring path;
  if (!QueryFacts(handle.get(), found) || found.IsReparsePoint() || !found.IsDirectory() ||
      !IsEntryOf(handle.get(), folder.path, name, path) || !ListedAsReached(folder, name, found)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Reached::Refused;
  }
  out.handle = std::move(handle);
  out.path = std::move(path);
  if (facts != nullptr) {
    *facts = found;
  }
  return Reached::Done;
}

bool RemoveEntry(const CheckedFolder& folder, const std::wstring& name, EntryKind kind,
                 HandleFacts* removed, EntryTest test) {
  OwnedHandle handle;
  HandleFacts facts;
  if (OpenEntry(folder, name, DELETE, KindOptions(kind), handle, facts) != Reached::Done) {
    return false;
  }
  if (!IsKind(facts, kind) || (test != nullptr && !test(facts))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!MarkForDeletion(handle.get())) {
    return false;
  }
  if (removed != nullptr) {
    *removed = facts;
  }
  return true;
}

bool SetEntryReadOnly(const CheckedFolder& folder, const std::wstring& name, bool readOnly,
                      EntryTest test) {
  OwnedHandle handle;
  HandleFacts found;
  // Wine opens a read-only file for FILE_WRITE_ATTRIBUTES as for writing, and refuses; it sets
  // the attributes through any handle.
  const ACCESS_MASK access = LinksFollowedWhateverAsked() ? 0 : FILE_WRITE_ATTRIBUTES;
  if (OpenEntry(folder, name, access, 0, handle, found) != Reached::Done) {
    return false;
  }
  if (found.IsReparsePoint() || (!found.IsDirectory() && found.links > 1) ||
      (test != nullptr && !test(found))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic)) {
    return false;
  }
  DWORD attributes = basic.FileAttributes;
  attributes =
      readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
  // Zero times leave the times alone; zero attributes would too, so a file left with none is
  // given the one that says so.
  basic.CreationTime.QuadPart = 0;
  basic.LastAccessTime.QuadPart = 0;
  basic.LastWriteTime.QuadPart = 0;
  basic.ChangeTime.QuadPart = 0;
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle.get(), FileBasicInfo, &basic, sizeof basic) != 0;
}

HANDLE OpenEntryForWriting(const CheckedFolder& folder, const std::wstring& name, bool exclusive) {
  // Looked at with no access that another program's sharing could refuse; what must go is opened
  // again to be deleted, and checked again then.
  OwnedHandle present;
  HandleFacts facts;
  const Reached reached = OpenEntry(folder, name, 0, 0, present, facts);
  present.Reset(nullptr);
  if (reached == Reached::Refused) {
    return INVALID_HANDLE_VALUE;
  }
  bool create = exclusive || reached == Reached::Missing;
  if (reached == Reached::Done) {
    if (facts.IsReparsePoint()) {
      // The link alone goes: it is opened itself, never its target.
      if (!RemoveEntry(folder, name, EntryKind::Link)) {
        return INVALID_HANDLE_VALUE;
      }
      create = true;
    } else if (facts.IsDirectory() || facts.IsReadOnly() || exclusive) {
      SetLastError(exclusive && !facts.IsDirectory() ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    } else if (facts.links > 1 || LinksFollowedWhateverAsked()) {
      // Written in place, the other name would get the bytes: this name goes, a new file comes.
      // Under Wine always: an open for writing would follow a link exchanged with the file at
      // that moment, while a removal takes the link itself and a creation never follows one.
      if (!RemoveEntry(folder, name, EntryKind::NonDirectory)) {
        return INVALID_HANDLE_VALUE;
      }
      create = true;
    }
  }

  RelativeOpen how;
  how.access = GENERIC_WRITE | FILE_READ_ATTRIBUTES | (create ? DELETE : 0);
  how.disposition = create ? FILE_CREATE : FILE_OPEN;
  how.options = FILE_NON_DIRECTORY_FILE;
  OwnedHandle file;
  bool created = false;
  NTSTATUS status = OpenRelative(folder.handle.get(), name, how, file, &created);
  if (!create && IsMissing(status)) {  // removed since it was looked at: made afresh
    how.access |= DELETE;
    how.disposition = FILE_CREATE;
    status = OpenRelative(folder.handle.get(), name, how, file, &created);
  }
  if (status < 0) {
    SetLastErrorFromStatus(status);
    return INVALID_HANDLE_VALUE;
  }
  if (!IsOwnPlainFile(file.get(), folder, name) || (!created && !Truncate(file.get()))) {
    if (created) {
      MarkForDeletion(file.get());  // the empty file this call made, in the folder held
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file.Release();
}

HANDLE OpenEntryForTimes(const CheckedFolder& folder, const std::wstring& name) {
  OwnedHandle handle;
  HandleFacts facts;
  if (OpenEntry(folder, name, GENERIC_READ | GENERIC_WRITE, FILE_NON_DIRECTORY_FILE, handle,
                facts) != Reached::Done) {
    return INVALID_HANDLE_VALUE;
  }
  if (facts.IsReparsePoint() || facts.links > 1) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return handle.Release();
}

}  // namespace tess::platform::win32

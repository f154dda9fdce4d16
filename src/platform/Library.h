// OLE and dynamic libraries with their self-registration entry points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tess::platform {

// OleInitialize for its lifetime (both success codes count as success), OleUninitialize after.
class OleSession {
 public:
  OleSession();
  ~OleSession();
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// A loaded library (LibraryFile::Load).
class Library {
 public:
  virtual ~Library() = default;  // frees the library
  virtual bool HasEntry(const char* name) = 0;
  // Calls an exported `HRESULT entry(void)`; negative means failure.
  virtual int32_t CallEntry(const char* name) = 0;
};

// A library file held open so that what is read through it is what gets loaded. The installer
// runs elevated and loads a file from a folder others may write, so the file is checked through
// this object and loaded from it:
//   Windows: opened shared for reading only (nobody may write, rename or delete it while it is
//            held), never through a reparse point, and loaded by its full path while held; the
//            module loaded must be that very file (same volume and file index).
//   Linux:   opened through its folder without following a link at any level, and loaded
//            through the same open file (/proc/self/fd), after checking that its name still
//            leads to it.
// The libraries it needs are searched in its own folder and the system folder only.
class LibraryFile {
 public:
  enum class Opened : uint8_t {
    Held,
    Missing,   // nothing of that name (or a folder on the way is missing)
    NotPlain,  // a link, reparse point, folder, device: not a plain file reached without a link
    Failed,    // there, but it cannot be opened as asked (in use for writing, no access)
  };
  enum class Loaded : uint8_t {
    Done,
    Failed,      // the held file is no library that loads here
    NotThisOne,  // its name leads to another file now, or another module was loaded
  };

  // Null unless `result` is Held.
  static std::unique_ptr<LibraryFile> Open(const char* path, Opened& result);
  virtual ~LibraryFile() = default;

  virtual uint64_t Size() const = 0;
  // Exactly `size` bytes from `offset`; false when the file is shorter or a read fails.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
  // Loads the held file; null unless `result` is Done. The library must be freed before this
  // object goes, so that the file stays held while its code runs.
  virtual std::unique_ptr<Library> Load(Loaded& result) = 0;
};

}  // namespace tess::platform

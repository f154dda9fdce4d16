// OLE and dynamic libraries with their self-registration entry points.
#pragma once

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

class Library {
 public:
  static std::unique_ptr<Library> Load(const char* path);  // exactly that path; null on failure
  virtual ~Library() = default;                            // frees the library
  virtual bool HasEntry(const char* name) = 0;
  // Calls an exported `HRESULT entry(void)`; negative means failure.
  virtual int32_t CallEntry(const char* name) = 0;
};

}  // namespace tess::platform

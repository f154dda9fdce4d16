// Libraries on the simulated host, as dlopen loaded them (LibraryFile.cpp opens and loads them).
// There is no OLE here, so a session always succeeds.
#include "platform/Library.h"

#include <dlfcn.h>

#include "platform/posix/DlLibrary.h"

namespace tess::platform {

OleSession::OleSession() : ok_(true) {}
OleSession::~OleSession() = default;

namespace {

using EntryPoint = int32_t (*)();

class PosixLibrary final : public Library {
 public:
  explicit PosixLibrary(void* handle) : handle_(handle) {}
  ~PosixLibrary() override { dlclose(handle_); }

  bool HasEntry(const char* name) override { return Find(name) != nullptr; }

  int32_t CallEntry(const char* name) override {
    EntryPoint entry = Find(name);
    constexpr int32_t kProcedureNotFound = static_cast<int32_t>(0x8007007F);
    return entry ? entry() : kProcedureNotFound;
  }

 private:
  EntryPoint Find(const char* name) { return reinterpret_cast<EntryPoint>(dlsym(handle_, name)); }
  void* handle_;
};

}  // namespace

std::unique_ptr<Library> posix::WrapDlHandle(void* handle) {
  return std::make_unique<PosixLibrary>(handle);
}

}  // namespace tess::platform

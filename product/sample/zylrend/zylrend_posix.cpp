// The component's entry points on Linux. It is loaded by the installer's own process, so it reads
// the same host settings to find drive c:.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Registration.h"

namespace {

// Registers the component by writing one text record under drive c: and unregisters it by deleting
// that record. Both entry points work out the record's path afresh from the environment, so they
// meet at the same file only while those variables stay the same. Results are HRESULT values,
// where a negative number means failure.
constexpr int32_t kOk = 0;
constexpr int32_t kFail = static_cast<int32_t>(0x80004005);  // E_FAIL
constexpr int32_t kClassNotAvailable =
    static_cast<int32_t>(0x80040111);  // CLASS_E_CLASSNOTAVAILABLE
constexpr int32_t kFalse = 1;          // S_FALSE

// An empty variable counts as unset and falls through to the next choice.
std::string DriveC() {
  if (const char* drive = std::getenv("TESS_DRIVE_C"); drive && *drive)
    return drive;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::string(data) + "/setup_tess/drive_c";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/setup_tess/drive_c";
}

std::string RecordFolder() {
  return DriveC() + "/Windows/Registry/CLSID";
}
std::string RecordPath() {
  return RecordFolder() + "/" ZYLREND_CLSID ".reg";
}

// Creates each level in turn, since mkdir makes only one: "/a/b" gives "/a", then "/a/b". Starting
// at 1 skips the leading slash, which would yield an empty name.
bool MakeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      const std::string part = path.substr(0, at);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    }
  }
  return true;
}

// The file the library was loaded from. A loader that opens it through a descriptor it holds
// ("/proc/self/fd/N") leaves that name, which resolves to the file while the descriptor is open.
std::string OwnPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnPath), &info) == 0 || info.dli_fname == nullptr)
    return "";
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr)
    return info.dli_fname;
  return resolved;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer() {
  if (!MakeFolders(RecordFolder()))
    return kFail;
  FILE* record = std::fopen(RecordPath().c_str(), "w");
  if (record == nullptr)
    return kFail;
  std::fprintf(record, "@=%s\nInprocServer32=%s\nThreadingModel=Both\n", ZYLREND_FRIENDLY_NAME,
               OwnPath().c_str());
  // Buffered text may reach the disk only at the close, so a failed write can surface here.
  return std::fclose(record) == 0 ? kOk : kFail;
}

extern "C" __attribute__((visibility("default"))) int32_t DllUnregisterServer() {
  // A record that is already gone counts as success, so unregistering twice works.
  if (unlink(RecordPath().c_str()) == 0 || errno == ENOENT)
    return kOk;
  return kFail;
}

extern "C" __attribute__((visibility("default"))) int32_t DllGetClassObject(const void*,
                                                                            const void*,
                                                                            void** object) {
  if (object)
    *object = nullptr;
  return kClassNotAvailable;  // the sample renders nothing
}

extern "C" __attribute__((visibility("default"))) int32_t DllCanUnloadNow() {
  return kFalse;
}

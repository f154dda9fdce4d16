// The running program and its host, with host paths given as their z:\ names.
#include "platform/Process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <climits>

#include "platform/posix/HostPath.h"

namespace tess::platform {
namespace {

bool IsWindowsName(const char* argument) {
  // An empty argument stops at the first test, so the second character is read only when there is
  // one. The cast matters because isalpha is undefined for negative char values.
  return std::isalpha(static_cast<unsigned char>(argument[0])) != 0 && argument[1] == ':';
}

std::string CurrentHostDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

}  // namespace

std::string ProgramPath() {
  char buffer[PATH_MAX];
  // readlink adds no terminator, so the returned length alone marks where the path ends.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) {
    return std::string();
  }
  return posix::ToWindowsName(std::string(buffer, static_cast<size_t>(length)));
}

std::string CommandLinePath(const char* argument) {
  if (argument == nullptr) {
    return std::string();
  }
  // "c:\pkgs\" is already what the program expects; only host paths are translated.
  if (argument[0] == '\0' || IsWindowsName(argument)) {
    return argument;
  }
  std::string host = argument;
  if (host[0] != '/') {
    // A relative name needs its directory before translation: "pkgs/a" started in /home/u becomes
    // "/home/u/pkgs/a".
    host = CurrentHostDirectory() + "/" + host;
  }
  return posix::ToWindowsName(host);
}

void RaiseOpenFileLimit(int count) {
  rlimit limit;
  if (count <= 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return;
  }
  rlim_t wanted = static_cast<rlim_t>(count);
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) {
    // Only the soft limit is changed, and it cannot pass the hard one: asking for 4096 under a
    // hard limit of 1024 settles for 1024.
    wanted = limit.rlim_max;
  }
  // A limit that is already high enough stays, so this call never lowers it.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) {
    return;
  }
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace tess::platform

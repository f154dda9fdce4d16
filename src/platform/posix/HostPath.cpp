// Windows path -> host path for the simulated host. Every POSIX platform file goes through
// ToHostPath, so the drive, separator and case rules live only here.
#include "platform/posix/HostPath.h"

#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/posix/FolderNames.h"
#include "platform/posix/HostSettingValues.h"

namespace tess::platform::posix {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// mkdir -p for a drive folder that is not there yet.
void CreateHostTree(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      std::string level = folder.substr(0, i);
      if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
        return;
      }
    }
  }
}

bool DriveFolder(char letter, std::string& folder) {
  int index = FoldCase(letter) - 'a';
  if (index < 0 || index >= 26) {
    return false;
  }
  folder = HostSettings().drives[index];
  if (folder.empty()) {
    return false;
  }
  struct stat status;
  if (index != 25 && stat(folder.c_str(), &status) != 0) {
    CreateHostTree(folder);
  }
  return true;
}

// Components of the path after its drive, with "." dropped and ".." going up (never above the
// drive root, as on Windows, so no name can leave the drive's folder).
std::vector<std::string_view> SplitComponents(std::string_view rest) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) {
      ++i;
    }
    size_t start = i;
    while (i < rest.size() && !IsSeparator(rest[i])) {
      ++i;
    }
    std::string_view part = rest.substr(start, i - start);
    if (part.empty() || part == ".") {
      continue;
    }
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      }
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (joined.empty() || joined.back() != '/') {
    joined += '/';
  }
  joined.append(name);
  return joined;
}

// The path with every name as given, when it exists on the host as such, or when all but its
// last name do (the last is then looked for ignoring case, as the walk below would).
bool ExactPathExists(char drive, const std::vector<std::string_view>& parts,
                     std::string& hostPath) {
  const int index = FoldCase(drive) - 'a';
  if (index < 0 || index >= 26 || HostSettings().drives[index].empty() || parts.empty()) {
    return false;
  }
  std::string parent = HostSettings().drives[index];
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = Join(parent, parts[i]);
  }
  std::string exact = Join(parent, parts.back());
  struct stat status;
  if (lstat(exact.c_str(), &status) == 0) {
    hostPath = std::move(exact);
    return true;
  }
  if (lstat(parent.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return false;
  }
  std::string found;
  hostPath = FindIgnoringCase(parent, parts.back(), found) ? Join(parent, found) : exact;
  return true;
}

}  // namespace

// Characters Windows refuses in a name (the wildcards among them), so that a name the real
// system would reject is not quietly accepted here.
bool IsValidName(std::string_view part) {
  for (char c : part) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool ToHostPath(const char* windowsPath, Lookup lookup, std::string& hostPath) {
  (void)lookup;  // both kinds resolve the same way: a missing name keeps the case given
  if (windowsPath == nullptr || windowsPath[0] == '\0') {
    return false;
  }
  std::string_view path(windowsPath);
  char drive = 'c';
  if (path.size() >= 2 && path[1] == ':') {
    drive = path[0];
    path.remove_prefix(2);
  }
  const std::vector<std::string_view> parts = SplitComponents(path);
  for (std::string_view part : parts) {
    if (!IsValidName(part)) {
      return false;
    }
  }
  // Most paths exist as written, or all but their last name: one status call says so, instead
  // of one per level. A name that exists exactly is what the walk below would pick at every
  // level too, since it tries the exact name first.
  if (ExactPathExists(drive, parts, hostPath)) {
    return true;
  }
  std::string folder;
  if (!DriveFolder(drive, folder)) {
    return false;
  }
  bool searching = true;  // once a level is missing, nothing below it can exist
  for (std::string_view part : parts) {
    std::string candidate = Join(folder, part);
    struct stat status;
    if (searching && lstat(candidate.c_str(), &status) != 0) {
      std::string found;
      if (FindIgnoringCase(folder, part, found)) {
        candidate = Join(folder, found);
      } else {
        searching = false;
      }
    }
    folder = std::move(candidate);
  }
  hostPath = folder;
  return true;
}

std::string ToWindowsName(const std::string& hostPath) {
  std::string name = "z:";
  for (char c : hostPath) {
    if (c == '/') {
      if (name.back() != '\\') {
        name += '\\';
      }
    } else {
      name += c;
    }
  }
  if (name.size() == 2) {
    name += '\\';
  }
  return name;
}

}  // namespace tess::platform::posix

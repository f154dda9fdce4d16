/*
 * Handles host files through the standard library alone, and clears a test's tree away while
 * ignoring file errors.
 */
#include "TestFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tess::testing {

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  // A file that is empty or did not open inserts nothing and only sets failbit on `bytes`, so the
  // result is "".
  bytes << in.rdbuf();
  return bytes.str();
}

void MakeHostFileReadOnly(const std::string& hostPath) {
  namespace fs = std::filesystem;
  fs::permissions(hostPath,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Tests leave read-only files and folders behind; everything is made writable, then removed.
void RemoveTree(const std::string& hostRoot) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::permissions(hostRoot, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(hostRoot, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // permissions() follows links, so a link here could change a target outside the tree.
    if (!it->is_symlink(ignored)) {
      // This comes before increment() enters a folder, which needs the read and search rights
      // added here.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(hostRoot, ignored);
}

}  // namespace tess::testing

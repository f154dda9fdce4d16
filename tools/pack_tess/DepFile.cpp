/*
 * Builds a single make rule without a recipe: the target, a colon, then each input on its own
 * continuation line.
 */
#include "DepFile.h"

namespace tess::pack {

namespace fs = std::filesystem;

namespace {

std::string Escaped(const fs::path& path) {
  std::string text;
  for (char c : fs::absolute(path).lexically_normal().generic_string()) {
    if (c == ' ' || c == '#' || c == '\\') {
      text += '\\';
    } else if (c == '$') {
      text += '$';
    }
    text += c;
  }
  return text;
}

void AddEntries(std::string& text, const EntryList& entries) {
  for (const auto& entry : entries) {
    text += " \\\n  " + Escaped(entry.source);
  }
}

}  // namespace

std::string DepFileText(const fs::path& target, const fs::path& manifestPath,
                        const Manifest& manifest) {
  std::string text = Escaped(target) + ":";
  text += " \\\n  " + Escaped(manifestPath);
  if (manifest.keyFile) {
    text += " \\\n  " + Escaped(*manifest.keyFile);
  }
  for (const auto& folder : manifest.folders) {
    // A folder's own time changes when a file is added or removed, which the listed files alone
    // would not show.
    text += " \\\n  " + Escaped(folder);
  }
  for (const auto& entries : manifest.builtin) {
    AddEntries(text, entries);
  }
  for (const auto& entries : manifest.files) {
    if (entries) {
      AddEntries(text, *entries);
    }
  }
  return text + "\n";
}

}  // namespace tess::pack

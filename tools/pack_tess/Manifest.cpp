/*
 * Turns the JSON manifest into lists of source files with their package names, slots, times and
 * sizes, checking them on the way. ReadManifest parses the text, then reads the settings, the
 * built-in packages and the package files in that order. Entry lists of both kinds go through
 * ReadEntryList, which picks ReadFileEntry or ReadDirEntry; both pass their files through
 * CheckSource. A Reader travels along with the base folder, the list of folders visited and the
 * error text. A failure returns false up the whole chain, which can leave the Manifest partly
 * filled.
 */
#include "Manifest.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "EntryName.h"
#include "PackageNames.h"

namespace tess::pack {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// State shared by one reading of a manifest. `folders` points into the Manifest being filled, so
// it must be set before ListFolder runs, and that Manifest must outlive the Reader.
struct Reader {
  fs::path baseDir;
  std::vector<fs::path>* folders = nullptr;
  std::string error;

  // Returns false in every case, so that a caller can record the error and leave with a single
  // return statement.
  bool Fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }
};

bool ParseFile(const fs::path& path, Json& json, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open manifest " + path.string();
    return false;
  }
  // The parser reports bad syntax by throwing; it is turned into an error text here, as the
  // callers work with return values.
  try {
    json = Json::parse(in);
  } catch (const Json::exception& e) {
    error = "manifest " + path.string() + " is not valid JSON: " + e.what();
    return false;
  }
  // A list or a bare number is valid JSON too, but the code that follows looks up keys in the
  // root.
  if (!json.is_object()) {
    error = "manifest " + path.string() + " is not a JSON object";
    return false;
  }
  return true;
}

// Refusing unknown keys stops a misspelt optional key from being ignored in silence. It also
// refuses keys of the wrong kind of entry, such as "time" beside "dir" or "prefix" beside
// "source".
bool OnlyKeys(Reader& r, const Json& object, const std::string& where,
              std::initializer_list<const char*> allowed) {
  for (const auto& item : object.items()) {
    if (std::none_of(allowed.begin(), allowed.end(),
                     [&](const char* key) { return item.key() == key; })) {
      return r.Fail(where, "unknown key \"" + item.key() + "\"");
    }
  }
  return true;
}

// `out` counts only when the result is true: with a maximum of 255, the value 256 is stored before
// it is refused. A negative value skips the conversion, which would wrap it to a huge number, and
// ends in the same range error. 1.0 is refused earlier because it is not an integer in the
// parser's terms.
bool ReadInteger(Reader& r, const Json& value, const std::string& where, const char* field,
                 uint64_t maximum, uint64_t& out) {
  if (!value.is_number_integer()) {
    return r.Fail(where, std::string("\"") + field + "\" must be an integer");
  }
  if (value.is_number_unsigned() || value.get<int64_t>() >= 0) {
    out = value.get<uint64_t>();
    if (out <= maximum) {
      return true;
    }
  }
  return r.Fail(where, std::string("\"") + field + "\" is outside 0.." + std::to_string(maximum) +
                           ": " + value.dump());
}

bool ReadString(Reader& r, const Json& value, const std::string& where, const char* field,
                std::string& out) {
  if (!value.is_string()) {
    return r.Fail(where, std::string("\"") + field + "\" must be a string");
  }
  out = value.get<std::string>();
  return true;
}

// Modification time in seconds since 1970, when it fits the format's 32 bits.
bool SourceTime(Reader& r, const fs::path& source, const std::string& where, uint32_t& out) {
  std::error_code ec;
  const auto stamp = fs::last_write_time(source, ec);
  if (ec) {
    return r.Fail(where, "cannot read the time of " + source.string() + ": " + ec.message());
  }
  // The file clock's epoch differs between platforms, so the time is converted to the system
  // clock, which counts from 1970, before its seconds are taken.
  const auto system = std::chrono::file_clock::to_sys(stamp);
  const int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
  if (seconds < 0 || seconds > int64_t{UINT32_MAX}) {
    return r.Fail(where, "the time of " + source.string() + " is outside 1970..2106");
  }
  out = static_cast<uint32_t>(seconds);
  return true;
}

// A link would pack whatever it points to (any file of the build machine, /etc/shadow
// included) into a product that ships: sources are the files themselves.
bool RefuseLink(Reader& r, const fs::path& path, const std::string& where, const char* what) {
  std::error_code ec;
  // symlink_status looks at the link itself, where status would describe its target. A path that
  // does not exist passes here; CheckSource reports it afterwards.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    return r.Fail(where, std::string(what) + path.string() +
                             " is a symbolic link; pack_tess packs no links, only the files "
                             "themselves");
  }
  return true;
}

// Needs entry.source and entry.name to be set, and fills in entry.size. The link test has to come
// first, because the status and size calls below follow links.
bool CheckSource(Reader& r, ManifestEntry& entry, const std::string& where) {
  if (!RefuseLink(r, entry.source, where, "source ")) {
    return false;
  }
  std::error_code ec;
  const auto status = fs::status(entry.source, ec);
  if (ec || !fs::exists(status)) {
    return r.Fail(where, "missing source " + entry.source.string());
  }
  if (!fs::is_regular_file(status)) {
    return r.Fail(where, "source " + entry.source.string() + " is not a regular file");
  }
  const uintmax_t size = fs::file_size(entry.source, ec);
  if (ec) {
    return r.Fail(where, "cannot read the size of " + entry.source.string());
  }
  // Tested on the full-width size, so the cast to 32 bits below cannot cut anything off.
  if (size > kMaxFileSize) {
    return r.Fail(where, "source " + entry.source.string() + " has " + std::to_string(size) +
                             " bytes, more than 100000000");
  }
  entry.size = static_cast<uint32_t>(size);
  std::string problem;
  if (!CheckEntryName(entry.name, problem)) {
    return r.Fail(where, "name \"" + entry.name + "\" " + problem);
  }
  return true;
}

bool ReadSlot(Reader& r, const Json& object, const std::string& where, uint8_t& slot) {
  if (!object.contains("slot")) {
    return r.Fail(where, "\"slot\" is missing");
  }
  uint64_t value = 0;
  if (!ReadInteger(r, object["slot"], where, "slot", 255, value)) {
    return false;
  }
  slot = static_cast<uint8_t>(value);
  return true;
}

bool ReadFileEntry(Reader& r, const Json& object, const std::string& where, EntryList& out) {
  if (!OnlyKeys(r, object, where, {"source", "name", "slot", "time"})) {
    return false;
  }
  ManifestEntry entry;
  std::string source;
  // Looking up an absent key in a const JSON object is undefined, so "source" must be present;
  // ReadEntryList calls this only when it is.
  if (!ReadString(r, object["source"], where, "source", source) ||
      !ReadSlot(r, object, where, entry.slot)) {
    return false;
  }
  // A relative source is taken from the manifest's folder; an absolute one replaces that folder
  // altogether when the paths are joined.
  entry.source = r.baseDir / fs::path(source);
  // Without a "name" only the last part is kept, so maps/e1/a.txt is packed as a.txt. The name has
  // to be settled before CheckSource, which checks it.
  entry.name = entry.source.filename().string();
  if (object.contains("name") && !ReadString(r, object["name"], where, "name", entry.name)) {
    return false;
  }
  if (!CheckSource(r, entry, where)) {
    return false;
  }
  uint64_t time = 0;
  // A "time" in the manifest wins, and the source's own time is then neither read nor held to the
  // 1970..2106 range.
  if (object.contains("time")) {
    if (!ReadInteger(r, object["time"], where, "time", UINT32_MAX, time)) {
      return false;
    }
    entry.time = static_cast<uint32_t>(time);
  } else if (!SourceTime(r, entry.source, where, entry.time)) {
    return false;
  }
  out.push_back(std::move(entry));
  return true;
}

// Every regular file below `dir`, ordered by path (part by part), so the output is stable. A link
// anywhere below it, to a file or a folder, refuses the whole folder.
bool ListFolder(Reader& r, const fs::path& dir, const std::string& where,
                std::vector<fs::path>& files) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    return r.Fail(where, "missing folder " + dir.string());
  }
  // The folder and each subfolder found below it are recorded in the manifest, because adding or
  // removing a file changes the folder and not the files already listed.
  r.folders->push_back(dir);
  // The calls taking `ec` do not throw; an error in stepping on ends the loop and is reported
  // after it, so a partial listing is not taken for a whole one.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!RefuseLink(r, it->path(), where, "")) {
      return false;
    }
    if (it->is_directory(ec)) {
      r.folders->push_back(it->path());
    } else {
      files.push_back(it->path().lexically_relative(dir));
    }
  }
  if (ec) {
    return r.Fail(where, "cannot list folder " + dir.string() + ": " + ec.message());
  }
  // Directory order is unspecified. Comparing part by part puts a/z before a.b, since "a" sorts
  // before "a.b", although plain text order would be the reverse.
  std::sort(files.begin(), files.end());
  return true;
}

// Joins the parts with the package's separator whatever the host uses: maps/e1/a.txt becomes
// maps\e1\a.txt.
std::string BackslashName(const fs::path& relative) {
  std::string name;
  for (const auto& part : relative) {
    if (!name.empty()) {
      name += '\\';
    }
    name += part.string();
  }
  return name;
}

bool ReadDirEntry(Reader& r, const Json& object, const std::string& where, EntryList& out) {
  if (!OnlyKeys(r, object, where, {"dir", "slot", "prefix"})) {
    return false;
  }
  std::string dir;
  std::string prefix;
  uint8_t slot = 0;
  if (!ReadString(r, object["dir"], where, "dir", dir) || !ReadSlot(r, object, where, slot)) {
    return false;
  }
  if (object.contains("prefix") && !ReadString(r, object["prefix"], where, "prefix", prefix)) {
    return false;
  }
  const fs::path folder = r.baseDir / fs::path(dir);
  std::vector<fs::path> files;
  if (!ListFolder(r, folder, where, files)) {
    return false;
  }
  // An empty folder adds nothing and is no error here; ReadEntryList refuses the package only if
  // its whole list stays empty.
  for (const auto& relative : files) {
    ManifestEntry entry;
    entry.source = folder / relative;
    // The prefix goes in front as it stands, with no separator added: "docs\" and a.txt give
    // docs\a.txt, but "docs" gives docsa.txt.
    entry.name = prefix + BackslashName(relative);
    entry.slot = slot;
    const std::string fileWhere = where + " (" + relative.generic_string() + ")";
    if (!CheckSource(r, entry, fileWhere) || !SourceTime(r, entry.source, fileWhere, entry.time)) {
      return false;
    }
    out.push_back(std::move(entry));
  }
  return true;
}

// Windows finds names ignoring A-Z case, so two such names in one slot would be one file.
std::string FoldedKey(const ManifestEntry& entry) {
  // The colon keeps slot and name apart: slot 1 with "2a" and slot 12 with "a" would otherwise
  // both give "12a". The same name in two different slots is allowed.
  std::string key = std::to_string(entry.slot) + ':';
  for (char c : entry.name) {
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

bool CheckDuplicates(Reader& r, const EntryList& entries, const std::string& where) {
  std::set<std::string> seen;
  for (const auto& entry : entries) {
    if (!seen.insert(FoldedKey(entry)).second) {
      return r.Fail(
          where, "name \"" + entry.name + "\" appears twice in slot " + std::to_string(entry.slot));
    }
  }
  return true;
}

bool ReadEntryList(Reader& r, const Json& list, const std::string& where, EntryList& out) {
  if (!list.is_array()) {
    return r.Fail(where, "must be a list of entries");
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string entryWhere = where + " entry " + std::to_string(i);
    const Json& object = list[i];
    if (!object.is_object()) {
      return r.Fail(entryWhere, "must be an object");
    }
    const bool isFile = object.contains("source");
    const bool isDir = object.contains("dir");
    // Equal flags mean that the entry has both keys or neither, and both cases are refused.
    if (isFile == isDir) {
      return r.Fail(entryWhere, "needs either \"source\" or \"dir\"");
    }
    if (!(isFile ? ReadFileEntry(r, object, entryWhere, out)
                 : ReadDirEntry(r, object, entryWhere, out))) {
      return false;
    }
  }
  if (out.empty()) {
    return r.Fail(where, "has no files");
  }
  // Checked once the list is complete, so a clash between a "source" entry and a file found
  // through a "dir" entry is caught as well.
  return CheckDuplicates(r, out, where);
}

// "0" to "15" exactly as the program numbers them (no sign, no leading zero).
bool IsPackageNumber(const std::string& key) {
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    if (key == std::to_string(n)) {
      return true;
    }
  }
  return false;
}

bool ReadBuiltin(Reader& r, const Json& root, Manifest& manifest) {
  if (!root.contains("builtin") || !root["builtin"].is_object()) {
    return r.Fail("manifest", "\"builtin\" must be an object of the packages \"0\" to \"15\"");
  }
  const Json& builtin = root["builtin"];
  // The loop below looks up only the numbers it expects, so an extra package such as "16" would go
  // unnoticed without this pass.
  for (const auto& item : builtin.items()) {
    const std::string& key = item.key();
    if (!IsPackageNumber(key)) {
      return r.Fail("builtin", "package \"" + key + "\" is outside 0..15");
    }
  }
  // All sixteen packages are required, and they are read in number order, not in the order of the
  // JSON keys.
  for (int n = 0; n < kBuiltinPackageCount; ++n) {
    const std::string key = std::to_string(n);
    const std::string where = "builtin package " + key;
    if (!builtin.contains(key)) {
      return r.Fail(where, "is missing");
    }
    if (!ReadEntryList(r, builtin[key], where, manifest.builtin[n])) {
      return false;
    }
  }
  return true;
}

// Package files are optional: one that is not named keeps its unset place in manifest.files, which
// the build takes as left out. One that is named must have at least one file, as ReadEntryList
// refuses an empty list.
bool ReadFiles(Reader& r, const Json& root, Manifest& manifest) {
  if (!root.contains("files")) {
    return true;
  }
  if (!root["files"].is_object()) {
    return r.Fail("manifest", "\"files\" must be an object");
  }
  for (const auto& item : root["files"].items()) {
    const int index = PackageFileIndex(item.key());
    if (index < 0) {
      return r.Fail("files", "\"" + item.key() +
                                 "\" is not one of qvdoc_tess_eng, qvdoc_tess_spa, "
                                 "qvdemodb_tess, qvtutor_tess");
    }
    EntryList entries;
    if (!ReadEntryList(r, item.value(), "package file " + item.key(), entries)) {
      return false;
    }
    manifest.files[index] = std::move(entries);
  }
  return true;
}

bool ReadSettings(Reader& r, const Json& root, Manifest& manifest) {
  if (root.contains("key_file")) {
    std::string keyFile;
    if (!ReadString(r, root["key_file"], "manifest", "key_file", keyFile)) {
      return false;
    }
    // Only the path is recorded; the file is opened later by KeySource::Load, so a --key-file
    // option can still replace it.
    manifest.keyFile = r.baseDir / fs::path(keyFile);
  }
  if (root.contains("payload_size")) {
    uint64_t size = 0;
    if (!ReadInteger(r, root["payload_size"], "manifest", "payload_size", 0x40000000, size)) {
      return false;
    }
    // ReadInteger checks only the upper bound and the sign, so zero needs a test of its own. When
    // the key is absent, the Manifest keeps the payload size it came with.
    if (size == 0) {
      return r.Fail("manifest", "\"payload_size\" must be above 0");
    }
    manifest.payloadSize = static_cast<uint32_t>(size);
  }
  return true;
}

}  // namespace

bool ReadManifest(const fs::path& manifestPath, Manifest& manifest, std::string& error) {
  Json root;
  if (!ParseFile(manifestPath, root, error)) {
    return false;
  }
  Reader r;
  // For conf/product.json this is conf. For a bare product.json it is empty, and relative sources
  // are then looked up from the current folder.
  r.baseDir = manifestPath.parent_path();
  r.folders = &manifest.folders;
  const bool ok = OnlyKeys(r, root, "manifest", {"key_file", "payload_size", "builtin", "files"}) &&
                  ReadSettings(r, root, manifest) && ReadBuiltin(r, root, manifest) &&
                  ReadFiles(r, root, manifest);
  if (!ok) {
    error = r.error;
  }
  return ok;
}

}  // namespace tess::pack

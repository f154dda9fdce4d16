/*
 * Works out which files an installed product should hold and where its packed payloads lie, using
 * two JSON files that are each parsed once and then shared. The manifest gives the entries of a
 * package, either single files or whole folders, which become ExpectedFile records with a slot, a
 * name, a source and a time. Slots turn into Windows directories through a fixed table. Sizes and
 * offsets come from packages.json in the packed folder. Most lookups throw on missing data, so a
 * broken setup fails loudly.
 */
#include "SampleProduct.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tess::e2e {

namespace {

using nlohmann::json;

// Both an unreadable file and malformed JSON end in an exception, so a caller never gets an empty
// document that would make its checks pass for nothing.
json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return json::parse(in);
}

// The static is filled on the first call and lives until the program ends, so references into it
// stay valid. Later changes to the file are not seen.
const json& Manifest() {
  static const json manifest = ReadJson(TESS_E2E_MANIFEST);
  return manifest;
}

const json& PackagesJson() {
  static const json packages = ReadJson(PackedDir() / "packages.json");
  return packages;
}

// Returns whole seconds, or -1 when the file cannot be examined.
int64_t FileTime(const fs::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : -1;
}

std::string WithBackslashes(std::string text) {
  for (char& c : text) {
    if (c == '/') {
      c = '\\';
    }
  }
  return text;
}

// A source and a slot are required, and at() throws without them. Name and time are optional: a
// source "a/b.cnf" with neither is expected as "b.cnf" with the modification time of that file.
void AddSourceEntry(const json& entry, const fs::path& base, std::vector<ExpectedFile>& out) {
  ExpectedFile file;
  file.source = base / entry.at("source").get<std::string>();
  file.slot = entry.at("slot").get<int>();
  file.name = entry.contains("name") ? entry.at("name").get<std::string>()
                                     : file.source.filename().string();
  file.time = entry.contains("time") ? entry.at("time").get<int64_t>() : FileTime(file.source);
  out.push_back(file);
}

// Every file below the folder, in name order, named by its relative path after the prefix.
void AddDirEntry(const json& entry, const fs::path& base, std::vector<ExpectedFile>& out) {
  const fs::path folder = base / entry.at("dir").get<std::string>();
  const std::string prefix = entry.value("prefix", std::string());
  // Directory iteration has no fixed order. The map sorts the files by relative path, which keeps
  // the result the same on every machine.
  std::map<std::string, fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    // Folders give no entry of their own, so an empty one leaves no trace in the list.
    if (item.is_regular_file()) {
      files[WithBackslashes(fs::relative(item.path(), folder).generic_string())] = item.path();
    }
  }
  for (const auto& [relative, path] : files) {
    // The prefix is joined as it stands, with no separator added: "doc\" and sub/a.txt give
    // "doc\sub\a.txt". All files share the entry's slot, and each takes its time from the disk.
    out.push_back(
        ExpectedFile{entry.at("slot").get<int>(), prefix + relative, path, FileTime(path)});
  }
}

}  // namespace

fs::path PackedDir() {
  return fs::path(TESS_E2E_PACKED_DIR);
}

std::vector<ExpectedFile> PackageEntries(const std::string& package) {
  const json& manifest = Manifest();
  // Built-in packages are looked up first, so they win if a name is in both groups. A name in
  // neither makes at() throw below.
  const json& group =
      manifest.at("builtin").contains(package) ? manifest.at("builtin") : manifest.at("files");
  // Paths in the manifest are relative to the folder it lies in, not to the working directory.
  const fs::path base = fs::path(TESS_E2E_MANIFEST).parent_path();
  std::vector<ExpectedFile> files;
  for (const json& entry : group.at(package)) {
    if (entry.contains("dir")) {
      AddDirEntry(entry, base, files);
    } else {
      AddSourceEntry(entry, base, files);
    }
  }
  return files;
}

// Slots count from 1 and the table from 0, so slot 17 reads index 16, "\dicom\temp".
std::string SlotSuffix(int slot) {
  static const char* const kSuffixes[] = {"",
                                          "\\sty",
                                          "\\d_sty",
                                          "\\dbase",
                                          "\\d_dbase",
                                          "\\qv5",
                                          "\\d_qv5",
                                          "\\d_qv5\\e",
                                          "\\aux1",
                                          "\\aux2",
                                          "\\spool",
                                          "\\media",
                                          "\\swp",
                                          "\\tbl",
                                          "\\doc",
                                          "\\dicom",
                                          "\\dicom\\temp",
                                          "\\dicom\\NM",
                                          "\\dicom\\CT",
                                          "\\dicom\\MR",
                                          "\\dicom\\US",
                                          "\\dicom\\UM",
                                          "\\dicom\\CR",
                                          "\\dicom\\SC",
                                          "\\dicom\\OV",
                                          "\\dicom\\CU",
                                          "\\dicom\\LU",
                                          "\\dicom\\VO",
                                          "\\dicom\\XA",
                                          "\\dicom\\UN",
                                          "\\dicom\\dexarch",
                                          "\\dicom\\dexarch\\images"};
  // The limit is the table's length, 32 entries. It must change together with the table, or the
  // index below could run past its end.
  if (slot < 1 || slot > 32) {
    throw std::runtime_error("slot outside the layout: " + std::to_string(slot));
  }
  return kSuffixes[slot - 1];
}

// The root's suffix is empty, so slot 1 gives "c:\vad\" plus the name, and slot 2 gives
// "c:\vad\sty\" plus the name.
std::string InstalledPath(const ExpectedFile& file) {
  return "c:\\vad" + SlotSuffix(file.slot) + "\\" + file.name;
}

// The built-in packages are an array, so the number is searched for in each element and not used
// as an index.
uint64_t BuiltinUnpacked(int number) {
  for (const json& package : PackagesJson().at("builtin")) {
    if (package.at("number").get<int>() == number) {
      return package.at("unpackedSize").get<uint64_t>();
    }
  }
  throw std::runtime_error("packages.json lists no package " + std::to_string(number));
}

// An unlisted number throws before either output is written.
void BuiltinPayload(int number, uint64_t& offset, uint64_t& size) {
  for (const json& package : PackagesJson().at("builtin")) {
    if (package.at("number").get<int>() == number) {
      offset = package.at("offset").get<uint64_t>();
      size = package.at("payloadSize").get<uint64_t>();
      return;
    }
  }
  throw std::runtime_error("packages.json lists no package " + std::to_string(number));
}

// A package file may hold several payloads, and their lengths are added: 100 and 250 give 350. A
// name that is not listed gives 0 instead of an exception.
uint64_t PackageFileUnpacked(const std::string& baseName) {
  uint64_t total = 0;
  const json& files = PackagesJson().at("files");
  if (files.contains(baseName)) {
    for (const json& payload : files.at(baseName)) {
      total += payload.at("unpackedSize").get<uint64_t>();
    }
  }
  return total;
}

// Unlike the sum above, this throws for a name that is not listed. The offsets keep the order of
// packages.json.
std::vector<uint64_t> PackageFilePayloadOffsets(const std::string& baseName) {
  std::vector<uint64_t> offsets;
  for (const json& payload : PackagesJson().at("files").at(baseName)) {
    offsets.push_back(payload.at("offset").get<uint64_t>());
  }
  return offsets;
}

}  // namespace tess::e2e

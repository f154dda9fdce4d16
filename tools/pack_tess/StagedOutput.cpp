/*
 * Collects a build's files under ".part" names beside their targets until Commit renames them.
 * Open records each name it creates, and Commit and the destructor both work from that list. Each
 * stream should go through Finish before Commit, since buffered bytes may still be unwritten until
 * then.
 */
#include "StagedOutput.h"

#include <system_error>

namespace tess::pack {

namespace fs = std::filesystem;

namespace {

fs::path StagedPath(const fs::path& dir, const std::string& name) {
  return dir / (name + ".part");
}

}  // namespace

StagedOutput::~StagedOutput() {
  if (committed_) {
    return;
  }
  for (const auto& name : names_) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove(StagedPath(dir_, name), ec);
  }
}

bool StagedOutput::Open(const std::string& name, std::ofstream& out, std::string& error) {
  std::error_code ec;
  // A failure here is not checked separately, because opening the file then fails and reports it.
  fs::create_directories(dir_, ec);
  const fs::path path = StagedPath(dir_, name);
  out.open(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot create " + path.string();
    return false;
  }
  names_.push_back(name);
  return true;
}

bool StagedOutput::WriteWhole(const std::string& name, const std::string& text,
                              std::string& error) {
  std::ofstream out;
  if (!Open(name, out, error)) {
    return false;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return Finish(out, name, error);
}

bool StagedOutput::Finish(std::ofstream& out, const std::string& name, std::string& error) {
  out.close();
  // close() flushes the buffer and sets failbit if that fails; errors from earlier writes are
  // still set too, so one test covers both.
  if (out.fail()) {
    error = "cannot write " + name;
    return false;
  }
  return true;
}

bool StagedOutput::Commit(const std::vector<std::string>& obsolete, std::string& error) {
  for (const auto& name : names_) {
    std::error_code ec;
    fs::rename(StagedPath(dir_, name), dir_ / name, ec);
    if (ec) {
      error = "cannot move " + name + " into place: " + ec.message();
      return false;
    }
  }
  for (const auto& name : obsolete) {
    std::error_code ec;
    fs::remove(dir_ / name, ec);
  }
  // Reached only after every rename succeeded; after a failed one, the destructor still removes
  // the remaining ".part" files.
  committed_ = true;
  return true;
}

}  // namespace tess::pack

// The files of one build are written under temporary names and renamed into place only when all
// of them are complete, so a failed build leaves the previous output as it was, never half new.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tess::pack {

class StagedOutput {
 public:
  explicit StagedOutput(std::filesystem::path dir) : dir_(std::move(dir)) {}
  ~StagedOutput();  // removes whatever was not committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Opens the staged file for `name` (binary); false with a message when it cannot be made.
  bool Open(const std::string& name, std::ofstream& out, std::string& error);
  bool WriteWhole(const std::string& name, const std::string& text, std::string& error);
  // Closes `out` and checks that every byte reached the disk.
  static bool Finish(std::ofstream& out, const std::string& name, std::string& error);
  // Renames every staged file into place and removes the files of `obsolete` names.
  bool Commit(const std::vector<std::string>& obsolete, std::string& error);

  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> names_;
  bool committed_ = false;
};

}  // namespace tess::pack

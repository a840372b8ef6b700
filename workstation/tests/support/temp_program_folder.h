#pragma once
// A program folder of its own for each test, under the system's temporary folder, removed afterwards.

#include <filesystem>
#include <string>

namespace wexa::testing {

class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (relative to the folder, parents created) byte for byte.
  void Write(const std::filesystem::path& relative, const std::string& bytes) const;
  // The file's bytes; empty text when it does not exist.
  std::string Read(const std::filesystem::path& relative) const;
  bool Exists(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace wexa::testing

#pragma once
// A folder of the fuzz run's own under the system's temporary folder, for targets that read real
// files: made on first use, removed when the program ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace wexa::fuzz {

// `name` is used on the first call only; one folder per program.
inline const std::filesystem::path& RunFolder(const char* name) {
  // Never destroyed, so that the exit handler can still read it.
  static const std::filesystem::path* const folder = [name] {
    auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           (std::string(name) + "-" + std::to_string(getpid())));
    std::filesystem::create_directories(*path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    });
    return path;
  }();
  return *folder;
}

}  // namespace wexa::fuzz

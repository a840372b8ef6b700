#pragma once
// Records which files and folders the program forces to the disk (fsync) while an object lives,
// by the name each had when it was synced: a passing name shows that the sync came before the
// rename that put the file in place.

#include <filesystem>
#include <vector>

namespace wexa::testing {

class SyncedFiles {
 public:
  SyncedFiles();
  ~SyncedFiles();
  SyncedFiles(const SyncedFiles&) = delete;
  SyncedFiles& operator=(const SyncedFiles&) = delete;

  std::vector<std::filesystem::path> Paths() const;
  bool Contains(const std::filesystem::path& path) const;
};

}  // namespace wexa::testing

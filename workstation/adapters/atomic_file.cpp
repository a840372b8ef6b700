#include "atomic_file.h"

#include <stdexcept>
#include <system_error>

#include "core/durable_file.h"

namespace wexa::adapters {

void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const std::filesystem::path&)>& write) {
  auto temporary = target;
  temporary += ".part";
  try {
    write(temporary);
    // On the disk before the rename makes it the page, and the rename itself after.
    SyncFile(temporary);
    std::filesystem::rename(temporary, target);
    SyncFolder(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

}  // namespace wexa::adapters

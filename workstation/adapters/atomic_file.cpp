#include "atomic_file.h"

#include <stdexcept>
#include <system_error>

namespace wexa::adapters {

void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const std::filesystem::path&)>& write) {
  auto temporary = target;
  temporary += ".part";
  try {
    write(temporary);
    std::filesystem::rename(temporary, target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
}

}  // namespace wexa::adapters

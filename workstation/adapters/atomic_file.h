#pragma once

#include <filesystem>
#include <functional>

namespace wexa::adapters {

// Writes a file through a temporary sibling and renames it into place once complete, so a
// failed write never leaves a truncated page where a good one stood; the file and its folder are
// synced to the disk before it returns. `write` receives the
// temporary path and throws on failure; the temporary is removed then.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const std::filesystem::path&)>& write);

}  // namespace wexa::adapters

#pragma once
// Files the workflow relies on after a crash or a power cut (page files, settings, backup copies)
// are forced to the disk before the step that wrote them reports success.

#include <filesystem>

namespace wexa {

// Forces the file's content to the disk; throws std::system_error naming the file when it cannot.
void SyncFile(const std::filesystem::path& file);
// Forces a folder's entries (names created, renamed or removed in it) to the disk.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace wexa

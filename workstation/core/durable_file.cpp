#include "core/durable_file.h"

// The one platform call of the workflow: the standard library has no way to force a file to disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace wexa {

namespace {

void Sync(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot open " + path.string() + " to sync it");
  const int synced = ::fsync(fd);
  const int failure = errno;
  ::close(fd);
  if (synced != 0) throw std::system_error(failure, std::generic_category(), "Cannot sync " + path.string());
}

}  // namespace

void SyncFile(const std::filesystem::path& file) { Sync(file, O_RDONLY); }

void SyncFolder(const std::filesystem::path& folder) { Sync(folder, O_RDONLY | O_DIRECTORY); }

}  // namespace wexa

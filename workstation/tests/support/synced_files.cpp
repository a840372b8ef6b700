/*
 * Records the paths the test process fsyncs by defining fsync itself, so the program's calls reach
 * this definition before the C library's. While a SyncedFiles lives, each call resolves the
 * descriptor to its current path through /proc/self/fd and appends it to a list under a mutex. The
 * call then forwards to the next fsync that dlsym finds. Paths copies the list, and Contains
 * matches a path directly or by its canonical form.
 */
#include "support/synced_files.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace {

std::mutex recordMutex;
bool recording = false;
std::vector<std::filesystem::path>* recorded = nullptr;

}  // namespace

// Every fsync of a test program that uses SyncedFiles passes through here to the C library's.
extern "C" int fsync(int fd) {
  {
    // The lock covers only the recording; the real fsync runs after it is released.
    const std::lock_guard lock(recordMutex);
    if (recording && recorded) {
      char target[4096];
      const auto link = "/proc/self/fd/" + std::to_string(fd);
      // readlink does not add a terminating null, so length gives the bytes taken; on failure it
      // returns -1 and nothing is recorded.
      const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
      if (length > 0) recorded->emplace_back(std::string(target, static_cast<std::size_t>(length)));
    }
  }
  using Sync = int (*)(int);
  // Looked up once, on the first call; RTLD_NEXT skips this definition and finds the C library's.
  static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

namespace wexa::testing {

SyncedFiles::SyncedFiles() {
  const std::lock_guard lock(recordMutex);
  // A fresh list for each object, so each one starts empty.
  recorded = new std::vector<std::filesystem::path>;
  recording = true;
}

SyncedFiles::~SyncedFiles() {
  const std::lock_guard lock(recordMutex);
  recording = false;
  delete recorded;
  recorded = nullptr;
}

std::vector<std::filesystem::path> SyncedFiles::Paths() const {
  const std::lock_guard lock(recordMutex);
  // A copy is returned, so callers work without holding the lock.
  return recorded ? *recorded : std::vector<std::filesystem::path>{};
}

bool SyncedFiles::Contains(const std::filesystem::path& path) const {
  const auto paths = Paths();
  // Temporary folders may be reached through a symbolic link (/tmp): compare real paths.
  std::error_code error;
  const auto wanted = std::filesystem::weakly_canonical(path, error);
  return std::any_of(paths.begin(), paths.end(), [&](const std::filesystem::path& synced) {
    std::error_code ignored;
    // The raw path is tried first, then both sides resolved through weakly_canonical.
    return synced == path || synced == wanted || std::filesystem::weakly_canonical(synced, ignored) == wanted;
  });
}

}  // namespace wexa::testing

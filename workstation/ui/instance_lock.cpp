/*
 * Keeps a shared flock on a per-name lock file for as long as the object lives. Another process
 * detects a holder by trying an exclusive lock without waiting.
 */
#include "instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace wexa::ui {

std::string InstanceLockPath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset or empty XDG_RUNTIME_DIR falls back to /tmp.
  std::string folder = runtime && *runtime ? runtime : "/tmp";
  return folder + "/" + name + ".lock";
}

InstanceLock::InstanceLock(const std::string& name) : path_(InstanceLockPath(name)) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // When the lock fails, fd_ goes back to -1, so held() reports false.
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool IsInstanceRunning(const std::string& name) {
  const int fd = ::open(InstanceLockPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  // Without a lock file, this reports no instance.
  if (fd < 0) return false;
  const bool running = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return running;
}

}  // namespace wexa::ui

#pragma once
// The named lock that tells other programs an instance of the workstation is running. Every
// instance holds it shared, so a second instance runs all the same; the operating system
// releases it with the process. Another program tests for a running instance by trying to take
// the lock exclusively without waiting (see IsInstanceRunning).

#include <string>

namespace wexa::ui {

inline constexpr char kInstanceLockName[] = "Brantmoor.WexaImage.Mutex.Run";

class InstanceLock {
 public:
  explicit InstanceLock(const std::string& name = kInstanceLockName);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// The lock file for `name` in the user's runtime folder (or the temporary folder without one).
std::string InstanceLockPath(const std::string& name = kInstanceLockName);

// True while some process holds the lock of `name`.
bool IsInstanceRunning(const std::string& name = kInstanceLockName);

}  // namespace wexa::ui

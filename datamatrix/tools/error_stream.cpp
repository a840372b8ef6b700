#include "error_stream.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace dmread {

namespace {

std::mutex& ErrorStreamLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

void WriteErrorStream(const std::string& text) {
  std::lock_guard<std::mutex> hold(ErrorStreamLock());
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

QuietErrorStream::QuietErrorStream() {
  ErrorStreamLock().lock();
  std::fflush(stderr);
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  savedStream_ = sink >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
  if (savedStream_ >= 0 && ::dup2(sink, STDERR_FILENO) < 0) {
    ::close(savedStream_);
    savedStream_ = -1;
  }
  if (sink >= 0) ::close(sink);
}

QuietErrorStream::~QuietErrorStream() {
  std::fflush(stderr);
  if (savedStream_ >= 0) {
    ::dup2(savedStream_, STDERR_FILENO);
    ::close(savedStream_);
  }
  ErrorStreamLock().unlock();
}

}  // namespace dmread

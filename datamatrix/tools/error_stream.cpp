/*
 * Serialises writes to the error stream with one process-wide mutex, so that each message is
 * written and flushed whole.
 */
#include "error_stream.h"

#include <cstdio>
#include <mutex>

namespace dmread {

namespace {

// The function-local static is built on first use, so every caller gets a ready mutex regardless
// of initialisation order.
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

}  // namespace dmread

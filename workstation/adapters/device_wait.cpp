/*
 * Runs blocking device work on a worker thread while the calling thread polls every 40 ms, calls
 * `waiting` between polls and watches the time since the work last reported progress. Both sides
 * share one SharedWait held by shared_ptr, so a detached worker keeps it alive. Its mutex guards
 * the end flag, the last progress time and the work's exception. A stall triggers one cancel, and
 * work that still has not ended after afterCancel is detached and reported as hung.
 */
#include "device_wait.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace wexa::adapters {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWaitingInterval = std::chrono::milliseconds(40);

// Shared by the work's thread and the waiting side; outlives either when the work is given up.
struct SharedWait final : DeviceProgress {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  Clock::time_point lastProgress = Clock::now();
  std::exception_ptr failure;

  void Moved() override {
    const std::lock_guard lock(mutex);
    lastProgress = Clock::now();
  }
};

}  // namespace

DeviceWaitOutcome WaitForDevice(std::function<void(DeviceProgress&)> work, const std::function<void()>& cancel,
                                const std::function<void()>& waiting, DeviceWaitLimits limits) {
  auto shared = std::make_shared<SharedWait>();
  std::thread worker([shared, work = std::move(work)] {
    std::exception_ptr failure;
    try {
      work(*shared);
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(shared->mutex);
    shared->failure = failure;
    shared->ended = true;
    shared->changed.notify_all();
  });

  bool cancelled = false;
  Clock::time_point cancelledAt;
  std::exception_ptr waitingFailure;  // from `waiting`: the work is cancelled, then it is raised
  const auto cancelNow = [&] {
    cancelled = true;
    cancelledAt = Clock::now();
    cancel();
  };
  for (;;) {
    {
      std::unique_lock lock(shared->mutex);
      // The predicate lets a notify that came before the wait still end it. The timeout bounds how
      // long `waiting` goes uncalled.
      shared->changed.wait_for(lock, kWaitingInterval, [&] { return shared->ended; });
      if (shared->ended) break;
      const auto now = Clock::now();
      if (cancelled && now - cancelledAt >= limits.afterCancel) {
        lock.unlock();
        // Detached rather than joined, since joining a driver call that never returns would block
        // the caller forever. The worker's own copy of `shared` keeps the state alive.
        worker.detach();
        return DeviceWaitOutcome::kHung;
      }
      if (!cancelled && now - shared->lastProgress >= limits.stall) {
        lock.unlock();
        cancelNow();
        continue;
      }
    }
    // Once `waiting` has raised, it is not called again: the loop only waits for the cancelled
    // work to end or to time out.
    if (!waiting || waitingFailure) continue;
    try {
      waiting();
    } catch (...) {
      waitingFailure = std::current_exception();
      if (!cancelled) cancelNow();
    }
  }
  worker.join();
  // The order ranks the outcomes: an exception from `waiting` comes before kStalled, and kStalled
  // comes before any exception the cancelled work raised.
  if (waitingFailure) std::rethrow_exception(waitingFailure);
  if (cancelled) return DeviceWaitOutcome::kStalled;
  if (shared->failure) std::rethrow_exception(shared->failure);
  return DeviceWaitOutcome::kDone;
}

void ReadUntilEnded(const std::function<DeviceRead()>& read, DeviceProgress& progress) {
  for (;;) {
    const DeviceRead done = read();
    if (done.ended) return;
    if (done.bytes > 0) progress.Moved();
  }
}

}  // namespace wexa::adapters

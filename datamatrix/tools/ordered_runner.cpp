/*
 * Scans the inputs on worker threads while delivering results strictly in input order. Workers
 * claim the next index from an atomic counter and store that file's reports in its slot under the
 * mutex. The calling thread waits for each slot in turn, empties it, and calls deliver outside the
 * lock.
 */
#include "ordered_runner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace dmread {

void ScanInOrder(const std::vector<InputFile>& inputs, const ScanSettings& settings, unsigned jobs,
                 const std::function<void(const std::vector<PictureReport>&)>& deliver) {
  // With one job or one input, everything is scanned on the calling thread and no thread is
  // started.
  if (jobs <= 1 || inputs.size() <= 1) {
    for (const InputFile& input : inputs) deliver(ScanFile(input, settings));
    return;
  }

  std::vector<std::optional<std::vector<PictureReport>>> done(inputs.size());
  std::mutex lock;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < inputs.size();) {
      std::vector<PictureReport> reports = ScanFile(inputs[i], settings);
      std::lock_guard<std::mutex> hold(lock);
      done[i] = std::move(reports);
      finished.notify_all();
    }
  };

  // std::jthread joins when destroyed, so the function returns only after every worker has
  // finished.
  std::vector<std::jthread> workers;
  // No more threads are started than there are inputs.
  const std::size_t count = std::min<std::size_t>(jobs, inputs.size());
  for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    std::vector<PictureReport> reports;
    {
      std::unique_lock<std::mutex> hold(lock);
      finished.wait(hold, [&] { return done[i].has_value(); });
      reports = std::move(*done[i]);
      // Resetting the slot frees it once its reports have been moved out.
      done[i].reset();
    }
    // Called outside the lock so that workers can keep storing results while output is written.
    deliver(reports);
  }
}

}  // namespace dmread

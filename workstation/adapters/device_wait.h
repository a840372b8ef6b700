#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace wexa::adapters {

// How long a device may go without delivering anything before its work is cancelled, and how long
// the work then has to end before it is given up.
struct DeviceWaitLimits {
  std::chrono::milliseconds stall{std::chrono::seconds(60)};
  std::chrono::milliseconds afterCancel{std::chrono::seconds(10)};
};

// What the device's work tells the waiting side: that something arrived.
class DeviceProgress {
 public:
  virtual ~DeviceProgress() = default;
  virtual void Moved() = 0;
};

enum class DeviceWaitOutcome {
  kDone,     // the work ended by itself (an exception it raised is raised again to the caller)
  kStalled,  // nothing arrived within the stall limit: the work was cancelled and has ended
  kHung,     // the work did not end after it was cancelled: it was left running, detached
};

// Runs a device's blocking work (a driver call that may wait on the device without a limit of its
// own) on a thread of its own, while the calling thread calls `waiting` about every 40 ms, so that
// a window goes on repainting and answering. When the work reports no progress for limits.stall,
// `cancel` is called once (from the calling thread, while the work runs: it must be safe to call
// then, as a driver's cancel is); the work is then awaited limits.afterCancel longer.
//
// On kHung the work goes on running after the call returns, so it must own whatever it touches
// (capture by value or shared_ptr), and the device must not be used again, not even closed. kHung
// is returned even when `waiting` raised (after which the work is cancelled at once): a device
// left running is what the caller must know about. Otherwise an exception of `waiting` is raised
// again once the work has ended.
DeviceWaitOutcome WaitForDevice(std::function<void(DeviceProgress&)> work, const std::function<void()>& cancel,
                                const std::function<void()>& waiting, DeviceWaitLimits limits);

// One read of a device that delivers a stream: how many bytes it brought, or that the stream ended.
struct DeviceRead {
  std::size_t bytes = 0;
  bool ended = false;
};

// Calls read until it reports the end. Only a read that brings bytes counts as progress: a device
// that keeps answering with nothing is stalled, as one that does not answer is.
void ReadUntilEnded(const std::function<DeviceRead()>& read, DeviceProgress& progress);

}  // namespace wexa::adapters

// Waiting on a device's blocking work with the window kept running: work that ends, work that
// goes slowly but steadily, work that stops sending and ends when cancelled, work that does not
// even end then, and failures on either side.
#include "adapters/device_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace wexa::adapters {
namespace {

using namespace std::chrono_literals;

// A device call that blocks until it is cancelled, as a driver waiting on a jammed sheet does.
struct BlockedCall {
  std::mutex mutex;
  std::condition_variable woken;
  bool cancelled = false;

  void Wait() {
    std::unique_lock lock(mutex);
    woken.wait(lock, [this] { return cancelled; });
  }
  void Cancel() {
    const std::lock_guard lock(mutex);
    cancelled = true;
    woken.notify_all();
  }
};

TEST(DeviceWait, WorkThatEndsIsDoneAndSlowSteadyWorkKeepsTheWindowRunning) {
  int calls = 0;
  int cancels = 0;
  const auto quick = WaitForDevice([](DeviceProgress& progress) { progress.Moved(); }, [&] { ++cancels; },
                                   [&] { ++calls; }, {});
  EXPECT_EQ(quick, DeviceWaitOutcome::kDone);

  // Twenty pieces 30 ms apart: 0.6 s in all, each piece well within the stall limit.
  calls = 0;
  const auto slow = WaitForDevice(
      [](DeviceProgress& progress) {
        for (int piece = 0; piece < 20; ++piece) {
          std::this_thread::sleep_for(30ms);
          progress.Moved();
        }
      },
      [&] { ++cancels; }, [&] { ++calls; }, {.stall = 2s, .afterCancel = 2s});
  EXPECT_EQ(slow, DeviceWaitOutcome::kDone);
  EXPECT_GE(calls, 5) << "the window is served while the device works";
  EXPECT_EQ(cancels, 0);
}

TEST(DeviceWait, WorkThatStopsSendingIsCancelledOnceAndEnds) {
  auto call = std::make_shared<BlockedCall>();
  std::atomic<int> cancels = 0;
  bool ended = false;
  const auto outcome = WaitForDevice(
      [call, &ended](DeviceProgress& progress) {
        progress.Moved();
        call->Wait();
        ended = true;
      },
      [&] {
        ++cancels;
        call->Cancel();
      },
      nullptr, {.stall = 100ms, .afterCancel = 5s});
  EXPECT_EQ(outcome, DeviceWaitOutcome::kStalled);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(ended) << "the work has ended when the wait returns";
}

TEST(DeviceWait, WorkThatIgnoresTheCancelIsGivenUpAndRunsOnByItself) {
  auto call = std::make_shared<BlockedCall>();
  std::promise<void> finished;
  auto workEnded = finished.get_future();
  int cancels = 0;
  const auto outcome = WaitForDevice(
      [call, done = std::make_shared<std::promise<void>>(std::move(finished))](DeviceProgress&) {
        call->Wait();
        done->set_value();
      },
      [&] { ++cancels; }, nullptr, {.stall = 50ms, .afterCancel = 100ms});
  EXPECT_EQ(outcome, DeviceWaitOutcome::kHung);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(workEnded.wait_for(0s), std::future_status::timeout) << "the work still runs";
  // The driver comes back at last: the work ends on its own thread with what it owns.
  call->Cancel();
  EXPECT_EQ(workEnded.wait_for(10s), std::future_status::ready);
}

TEST(DeviceWait, FailuresOfTheWorkOrOfTheWindowReachTheCaller) {
  EXPECT_THROW(WaitForDevice([](DeviceProgress&) { throw std::runtime_error("Scanning failed: Jammed"); }, [] {},
                             nullptr, {}),
               std::runtime_error);

  // The window fails while the device works: the work is cancelled first, then the failure passes on.
  auto call = std::make_shared<BlockedCall>();
  bool ended = false;
  EXPECT_THROW(WaitForDevice(
                   [call, &ended](DeviceProgress&) {
                     call->Wait();
                     ended = true;
                   },
                   [call] { call->Cancel(); }, [] { throw std::logic_error("window gone"); },
                   {.stall = 10s, .afterCancel = 5s}),
               std::logic_error);
  EXPECT_TRUE(ended);
}

// The window fails while a device ignores the cancel: the device is reported given up, not the
// window's failure, so that its owner marks it hung and never closes it under the reading thread.
TEST(DeviceWait, AWindowFailureWhileTheDeviceIgnoresTheCancelStillReportsItGivenUp) {
  auto call = std::make_shared<BlockedCall>();
  std::promise<void> finished;
  auto workEnded = finished.get_future();
  int cancels = 0;
  DeviceWaitOutcome outcome = DeviceWaitOutcome::kDone;
  EXPECT_NO_THROW(outcome = WaitForDevice(
                      [call, done = std::make_shared<std::promise<void>>(std::move(finished))](DeviceProgress&) {
                        call->Wait();
                        done->set_value();
                      },
                      [&] { ++cancels; }, [] { throw std::logic_error("window gone"); },
                      {.stall = 10s, .afterCancel = 100ms}));
  EXPECT_EQ(outcome, DeviceWaitOutcome::kHung);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(workEnded.wait_for(0s), std::future_status::timeout) << "the work still runs";
  call->Cancel();
  EXPECT_EQ(workEnded.wait_for(10s), std::future_status::ready);
}

// A device that keeps answering each read with nothing is stalled like a silent one; reads that
// bring bytes keep it going.
TEST(DeviceWait, ReadsThatBringNothingDoNotCountAsProgress) {
  std::atomic<bool> cancelled{false};
  std::atomic<int> emptyReads{0};
  const auto outcome = WaitForDevice(
      [&](DeviceProgress& progress) {
        ReadUntilEnded(
            [&]() -> DeviceRead {
              if (cancelled) return {.ended = true};
              ++emptyReads;
              std::this_thread::sleep_for(1ms);
              return {.bytes = 0};
            },
            progress);
      },
      [&] { cancelled = true; }, nullptr, {.stall = 200ms, .afterCancel = 5s});
  EXPECT_EQ(outcome, DeviceWaitOutcome::kStalled);
  EXPECT_GT(emptyReads.load(), 10);

  int chunks = 0;
  const auto steady = WaitForDevice(
      [&](DeviceProgress& progress) {
        ReadUntilEnded(
            [&]() -> DeviceRead {
              std::this_thread::sleep_for(20ms);
              return ++chunks > 30 ? DeviceRead{.ended = true} : DeviceRead{.bytes = 100};
            },
            progress);
      },
      [] {}, nullptr, {.stall = 200ms, .afterCancel = 5s});
  EXPECT_EQ(steady, DeviceWaitOutcome::kDone) << "600 ms of reads that bring bytes, each well within the limit";
}

}  // namespace
}  // namespace wexa::adapters

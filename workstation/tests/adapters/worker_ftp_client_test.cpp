// The FTP steps on a worker, against real loopback servers that hold a step for the whole reply
// limit: the caller's thread keeps getting control and gets it back at once on a cancel, and the
// abandoned worker does not wait out the limit either, because its sockets are shut down.
#include "adapters/worker_ftp_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <fstream>
#include <thread>

#include "support/ftp_server.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

using namespace std::chrono_literals;
using testing::FtpServer;
using Clock = std::chrono::steady_clock;

// "At once" against a 30 s reply limit, with room for a loaded machine.
constexpr auto kAtOnce = 3s;

std::filesystem::path WriteFile(const std::filesystem::path& file, std::size_t bytes) {
  std::ofstream(file, std::ios::binary) << std::string(bytes, 'p');
  return file;
}

bool WaitUntil(const std::function<bool()>& done, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

struct WorkerFtpTest : ::testing::Test {
  WorkerFtpClient Client(const std::function<bool(const FtpProgress&)>& waiting) {
    return WorkerFtpClient(
        [port = server.port()] {
          return std::make_unique<CurlFtpClient>(FtpClientSettings{.port = port, .replyTimeout = 30s});
        },
        waiting);
  }
  FtpServer server;
  testing::TempDir local;
};

TEST_F(WorkerFtpTest, ACancelWhileTheServerWithholdsItsReplyReturnsAtOnceAndTheWorkerEnds) {
  server.Restart(FtpServer::Mode::Withhold226);
  const auto file = WriteFile(local / "page.pdf", 4'000'000);
  const auto remote = server.home() / "page.pdf";
  std::atomic<bool> cancel{false};
  std::atomic<Clock::time_point> cancelledAt{};
  int waits = 0;
  auto client = Client([&](const FtpProgress&) {
    ++waits;
    return cancel.load();
  });
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);

  // The server has the whole file and keeps its "226" back; libcurl waits for it, blocking.
  std::thread operatorHand([&] {
    WaitUntil(
        [&] {
          std::error_code error;
          return std::filesystem::file_size(remote, error) == 4'000'000u && !error;
        },
        20s);
    std::this_thread::sleep_for(1s);
    cancelledAt = Clock::now();
    cancel = true;
  });
  EXPECT_THROW(client.Store(file, "page.pdf"), FtpCancelled);
  const auto returned = Clock::now();
  operatorHand.join();
  EXPECT_LT(returned - cancelledAt.load(), kAtOnce);
  EXPECT_GT(waits, 20) << "the caller had control all along";
  EXPECT_TRUE(WaitUntil([&] { return client.RunningWorkers() == 0; }, kAtOnce))
      << "the abandoned worker ends at once, not after the 30 s reply limit";
  EXPECT_FALSE(client.IsConnected());

  // A fresh connection works as before.
  server.Restart(FtpServer::Mode::Normal);
  cancel = false;
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
  client.Store(file, "page.pdf");
  EXPECT_EQ(client.Size("page.pdf"), 4'000'000u);
  client.Disconnect();
}

TEST_F(WorkerFtpTest, DisconnectLeavesTheQuitToTheWorker) {
  server.Restart(FtpServer::Mode::SilentQuit);
  auto client = Client({});
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
  EXPECT_TRUE(client.IsConnected());
  const auto started = Clock::now();
  client.Disconnect();
  EXPECT_LT(Clock::now() - started, kAtOnce);
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(WaitUntil([&] { return client.RunningWorkers() == 1; }, kAtOnce)) << "the QUIT waits on its worker";
  EXPECT_THROW(client.Store(local / "none.pdf", "none.pdf"), FtpError) << "no step quietly opens a new connection";
}

}  // namespace
}  // namespace wexa::adapters

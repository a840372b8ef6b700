/*
 * Tests CurlFtpClient against a local FtpServer fixture: connecting, changing directory, storing,
 * asking a file's size and disconnecting, then how refusals, lost connections, stalls and cancels
 * end. Results are checked on the files the server wrote under server.home(). Fault cases restart
 * the server in a mode that stops, shortens or stalls its side, and then check the error text, the
 * reply and curl codes, the time taken and that the client is left disconnected. Several tests
 * then reconnect the same client object to show that it recovers.
 */
#include "adapters/curl_ftp_client.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/ftp_server.h"
#include "temp_dir.h"

namespace wexa::adapters {
namespace {

using testing::FtpServer;

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path WriteFile(const std::filesystem::path& file, std::size_t bytes) {
  std::string content(bytes, '\0');
  // Byte i is (i * 131 + i / 7) & 0xFF, for example i = 7 gives (917 + 1) & 0xFF = 150. The bytes
  // spread over the whole byte range, so any line-end or high-byte change by the transfer would
  // show in the comparison.
  for (std::size_t i = 0; i < bytes; ++i) content[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

class FtpClientTest : public ::testing::Test {
 protected:
  // Runs before each test, so "in box", a name with a space, exists for every test that stores
  // into it.
  void SetUp() override { std::filesystem::create_directories(server.home() / "in box"); }
  // Returns a client already logged in to the fixture's server on its current port.
  std::unique_ptr<CurlFtpClient> ConnectedClient() {
    auto client = std::make_unique<CurlFtpClient>(FtpClientSettings{.port = server.port()});
    client->Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
    return client;
  }

  FtpServer server;
  testing::TempDir local;
};

TEST_F(FtpClientTest, StoresBinaryFilesReplacingAndReportsTheirSize) {
  CurlFtpClient client({.port = server.port()});
  EXPECT_FALSE(client.IsConnected());
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
  EXPECT_TRUE(client.IsConnected());
  client.ChangeDirectory("in box");

  // Bytes that a text-mode transfer would alter (line ends, high bytes).
  const auto big = WriteFile(local / "big.pdf", 300'000);
  client.Store(big, "05 2231-07 12345 1.pdf");
  EXPECT_EQ(FileText(server.home() / "in box" / "05 2231-07 12345 1.pdf"), FileText(big));
  EXPECT_EQ(client.Size("05 2231-07 12345 1.pdf"), 300'000u);

  // A second store of the same name replaces, never appends.
  client.Store(WriteFile(local / "small.txt", 10), "05 2231-07 12345 1.pdf");
  EXPECT_EQ(client.Size("05 2231-07 12345 1.pdf"), 10u);

  client.Disconnect();
  EXPECT_FALSE(client.IsConnected());
  // After Disconnect a step throws instead of opening a new connection.
  EXPECT_THROW(client.Size("05 2231-07 12345 1.pdf"), FtpError);
}

TEST_F(FtpClientTest, ChangesDirectoryAbsoluteOrRelative) {
  std::filesystem::create_directories(server.home() / "a" / "b");
  const auto owner = ConnectedClient();
  auto& client = *owner;
  client.ChangeDirectory("a");
  client.ChangeDirectory("b");
  client.Store(WriteFile(local / "x", 5), "rel.txt");
  // The leading slash resolves from the server's root, which the check below maps to
  // server.home().
  client.ChangeDirectory("/in box");
  client.Store(WriteFile(local / "y", 6), "abs.txt");
  EXPECT_TRUE(std::filesystem::exists(server.home() / "a" / "b" / "rel.txt"));
  EXPECT_TRUE(std::filesystem::exists(server.home() / "in box" / "abs.txt"));
}

TEST_F(FtpClientTest, RefusedStepsCarryTheServersReplyAndKeepTheSession) {
  const auto owner = ConnectedClient();
  auto& client = *owner;
  try {
    client.ChangeDirectory("no such folder");
    FAIL();
  } catch (const CurlFtpError& e) {
    // A refused step throws CurlFtpError carrying the server's reply code and a message that names
    // the folder.
    EXPECT_EQ(e.replyCode(), 550);
    EXPECT_NE(std::string(e.what()).find("no such folder"), std::string::npos) << e.what();
  }
  // A refused SIZE also throws, but the session stays usable for the steps that follow.
  EXPECT_THROW(client.Size("absent.pdf"), FtpError);
  EXPECT_TRUE(client.IsConnected());
  client.ChangeDirectory("in box");
  client.Store(WriteFile(local / "ok", 3), "ok.txt");
  EXPECT_TRUE(std::filesystem::exists(server.home() / "in box" / "ok.txt"));
}

TEST_F(FtpClientTest, RemoteNamesThatWouldLeaveTheFolderOrAddACommandAreRejected) {
  const auto owner = ConnectedClient();
  auto& client = *owner;
  const auto file = WriteFile(local / "f", 4);
  // The names are a parent step, a subfolder, a line end followed by a second command, and an
  // empty name. Each must throw before anything is written.
  for (const std::string name : {"../escape.pdf", "a/b.pdf", "x.pdf\r\nDELE y", ""}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(client.Store(file, name), FtpError);
  }
  EXPECT_FALSE(std::filesystem::exists(server.home().parent_path() / "escape.pdf"));
}

TEST_F(FtpClientTest, ConnectionFaultsEndWithAClearError) {
  struct Case {
    const char* name;
    std::string host;
    std::string password;
    bool stopServer;
    // The reply is 530 when the server refused the login, and 0 when no FTP reply arrived at all.
    // curlCode is nonzero in every case.
    long reply;
  };
  const Case cases[] = {
      {"wrong password", "127.0.0.1", "wrong", false, 530},
      {"refused", "127.0.0.1", FtpServer::kPassword, true, 0},
      {"unknown host", "no-such-host.invalid", FtpServer::kPassword, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stop is never undone, so every case after "refused" runs with the server down. The cases'
    // order therefore matters.
    if (c.stopServer) server.Stop();
    CurlFtpClient client({.port = server.port()});
    try {
      client.Connect(c.host, FtpServer::kUser, c.password);
      ADD_FAILURE() << "connected";
    } catch (const CurlFtpError& e) {
      EXPECT_EQ(e.replyCode(), c.reply) << e.what();
      EXPECT_NE(e.curlCode(), 0);
    }
    EXPECT_FALSE(client.IsConnected());
  }
}

TEST_F(FtpClientTest, AServerStoppedMidTransferFailsTheStoreAndAFreshConnectionSucceeds) {
  // The 2,000,000-byte file is far larger than the 64 * 1024 given with the mode, so the stop
  // happens while data is still being sent.
  server.Restart(FtpServer::Mode::StopMidTransfer, 64 * 1024);
  const auto file = WriteFile(local / "page.pdf", 2'000'000);
  const auto owner = ConnectedClient();
  auto& client = *owner;
  client.ChangeDirectory("in box");
  EXPECT_THROW(client.Store(file, "page.pdf"), FtpError);
  // A failed transfer leaves the client disconnected, yet Connect on the same object works again
  // below.
  EXPECT_FALSE(client.IsConnected());

  server.Restart(FtpServer::Mode::Normal);
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
  client.ChangeDirectory("in box");
  client.Store(file, "page.pdf");
  EXPECT_EQ(FileText(server.home() / "in box" / "page.pdf"), FileText(file));
}

TEST_F(FtpClientTest, SizeReportsWhatTheServerHoldsNotWhatWasSent) {
  server.Restart(FtpServer::Mode::ShortStore, 100);
  const auto owner = ConnectedClient();
  auto& client = *owner;
  client.Store(WriteFile(local / "page.pdf", 5000), "page.pdf");
  // The server's ShortStore mode holds 100 bytes fewer than were sent, 5000 - 100 = 4900, and Size
  // reports the server's count.
  EXPECT_EQ(client.Size("page.pdf"), 4900u);
}

// Every wait on the server has a limit: a server that never greets, never answers a command or
// stops taking a store's data ends the step with an error naming the step and the server, soon
// after the limit, with the connection closed.
TEST_F(FtpClientTest, StallsEndWithinTheLimitsAndCloseTheConnection) {
  struct Case {
    const char* name;
    FtpServer::Mode mode;
    const char* shown;
  };
  const Case cases[] = {
      {"no greeting", FtpServer::Mode::NoGreeting, "Connect to 127.0.0.1 failed: the server did not answer within"},
      {"CWD unanswered", FtpServer::Mode::SilentCwd,
       "Change directory to in box on 127.0.0.1 failed: the server did not answer within"},
      {"store no longer read", FtpServer::Mode::StallStore,
       "Store page.pdf on 127.0.0.1 failed: the transfer stalled: the server took no data for 1 s after"},
  };
  // Larger than every socket buffer between us and the server.
  const auto file = WriteFile(local / "page.pdf", 16'000'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Restart(c.mode, 256 * 1024);
    // All three limits are 1 s, so each case should end within a few seconds; 12 s is the upper
    // bound checked below.
    CurlFtpClient client({.port = server.port(),
                          .connectTimeout = std::chrono::seconds(1),
                          .replyTimeout = std::chrono::seconds(1),
                          .stallTimeout = std::chrono::seconds(1)});
    int waits = 0;
    // The hook only counts its calls and returns false, so it never cancels the step.
    client.SetWaitHook([&](const FtpProgress&) {
      ++waits;
      return false;
    });
    const auto started = std::chrono::steady_clock::now();
    try {
      client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
      client.ChangeDirectory("in box");
      client.Store(file, "page.pdf");
      ADD_FAILURE() << "no step failed";
    } catch (const FtpError& e) {
      EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("the connection was closed"), std::string::npos) << e.what();
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, std::chrono::seconds(12));
    // The hook ran all along, about 25 times a second.
    EXPECT_GT(waits, std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() / 100);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_THROW(client.Size("page.pdf"), FtpError) << "no step quietly opens a new connection";
  }
}

TEST_F(FtpClientTest, AServerSilentAtQuitHoldsTheDisconnectNoLongerThanTheReplyLimit) {
  server.Restart(FtpServer::Mode::SilentQuit);
  CurlFtpClient client({.port = server.port(), .replyTimeout = std::chrono::seconds(1)});
  int waits = 0;
  // waits is at least 1 after the increment, so the hook always returns false and only counts.
  client.SetWaitHook([&](const FtpProgress&) { return ++waits < 0; });
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
  // Reset after Connect, so that only the calls made while waiting on QUIT are counted.
  waits = 0;
  const auto started = std::chrono::steady_clock::now();
  client.Disconnect();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_GT(waits, 5) << "the hook ran while the QUIT went unanswered";
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(FtpClientTest, TheWaitHookSeesTheStoreMoveAndCanCancelIt) {
  // In StallStore mode the store never finishes by itself, so only the hook's cancel ends it.
  server.Restart(FtpServer::Mode::StallStore, 256 * 1024);
  const auto file = WriteFile(local / "page.pdf", 16'000'000);
  const auto owner = ConnectedClient();
  auto& client = *owner;
  client.ChangeDirectory("in box");
  std::vector<FtpProgress> seen;
  client.SetWaitHook([&](const FtpProgress& progress) {
    seen.push_back(progress);
    // Cancels once bytes have moved and more than 10 calls have been seen, which makes the last
    // recorded progress a mid-transfer one.
    return progress.bytesSent > 0 && seen.size() > 10;
  });
  EXPECT_THROW(client.Store(file, "page.pdf"), FtpCancelled);
  ASSERT_FALSE(seen.empty());
  // bytesTotal is the whole file, and bytesSent is above 0 and below it.
  EXPECT_EQ(seen.back().bytesTotal, 16'000'000u);
  EXPECT_GT(seen.back().bytesSent, 0u);
  EXPECT_LT(seen.back().bytesSent, 16'000'000u);
  EXPECT_FALSE(client.IsConnected());

  // An empty hook removes the cancelling one before the clean retry, which must store all
  // 16,000,000 bytes.
  client.SetWaitHook({});
  server.Restart(FtpServer::Mode::Normal);
  client.Connect("127.0.0.1", FtpServer::kUser, FtpServer::kPassword);
  client.ChangeDirectory("in box");
  client.Store(file, "page.pdf");
  EXPECT_EQ(client.Size("page.pdf"), 16'000'000u);
}

}  // namespace
}  // namespace wexa::adapters

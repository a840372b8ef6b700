#pragma once

#include <chrono>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "core/ftp_client.h"

typedef void CURL;
typedef void CURLM;


namespace wexa::adapters {

// A failed FTP step: the text names the step, the file and the server, and carries the cause and,
// when the server answered, its reply code ("550").
class CurlFtpError : public FtpError {
 public:
  CurlFtpError(const std::string& what, int curlCode, long replyCode)
      : FtpError(what), curlCode_(curlCode), replyCode_(replyCode) {}
  int curlCode() const { return curlCode_; }
  long replyCode() const { return replyCode_; }

 private:
  int curlCode_;
  long replyCode_;
};

struct FtpClientSettings {
  int port = 21;
  // Active data connections (the client sends PORT) unless switched off.
  bool activeMode = true;
  // Every wait on the server has a limit, so that no step can hang. connect: reaching the server,
  // its greeting and the login; reply: the answer to each command (and, in active mode, the
  // server opening the data connection); stall: a transfer that takes no data at all.
  std::chrono::seconds connectTimeout{20};
  std::chrono::seconds replyTimeout{30};
  std::chrono::seconds stallTimeout{30};
};

// How far the step under way has come; bytesTotal is 0 outside a store.
struct FtpProgress {
  std::uint64_t bytesSent = 0;
  std::uint64_t bytesTotal = 0;
};

// An FTP client over libcurl, which keeps one control connection from login to disconnect.
// Transfers are binary (TYPE I); stores replace the remote file. Each step runs on the calling
// thread and hands control to the wait hook every few tens of milliseconds while it waits on the
// network. Some of libcurl's waits (the reply to a finished store, QUIT) block without the hook;
// Abandon, from any other thread, ends every wait at once. A step that times out, stalls, loses
// the connection or is cancelled (FtpCancelled) closes the connection; later steps report "not
// connected" until the next Connect.
class CurlFtpClient : public FtpClient {
 public:
  // Returns true to cancel the step under way.
  using WaitHook = std::function<bool(const FtpProgress&)>;

  explicit CurlFtpClient(FtpClientSettings settings = {});
  ~CurlFtpClient() override;
  CurlFtpClient(const CurlFtpClient&) = delete;
  CurlFtpClient& operator=(const CurlFtpClient&) = delete;

  // Called while a step waits; the hook may run the window's messages but must not use this client.
  void SetWaitHook(WaitHook hook) { waitHook_ = std::move(hook); }

  // Connects and logs in. A connection still open from an earlier, perhaps failed, run is
  // dropped first, so a repeated upload starts clean.
  void Connect(const std::string& host, const std::string& user, const std::string& password) override;
  // Asks the server (NOOP) rather than trusting the last state.
  bool IsConnected() override;
  // As CWD: a path starting with "/" is absolute, any other is taken from the current folder.
  void ChangeDirectory(const std::string& path) override;
  // Stores the local file under `remoteName` in the current folder. A name holding a slash or
  // a line break is refused: it would leave the folder or smuggle in a command of its own.
  void Store(const std::filesystem::path& localFile, const std::string& remoteName) override;
  std::uint64_t Size(const std::string& remoteName) override;
  void Disconnect() override;

  const std::string& currentDirectory() const { return directory_; }

  // Safe from any thread while a step runs on another: shuts the connection's sockets down, so
  // that every wait of the step under way, blocking ones included, ends at once with
  // FtpCancelled, and no QUIT is said. The client stays abandoned until the next Connect.
  void Abandon();

 private:
  friend struct SocketHooks;
  CURL* RequireConnection(const char* step);
  std::string UrlFor(const std::string& folder, const std::string& file) const;
  // Runs the prepared step; where names it for the operator ("Store x.pdf on host").
  void Perform(const std::string& where, std::uint64_t bytesTotal = 0);
  // Runs the prepared transfer to its end, handing control to the wait hook meanwhile.
  // Returns libcurl's result; sets cancelled when the hook asked to stop.
  int RunTransfer(std::uint64_t bytesTotal, bool& cancelled);
  std::string FailureText(int code, std::uint64_t bytesTotal, std::chrono::steady_clock::duration waited) const;

  FtpClientSettings settings_;
  WaitHook waitHook_;
  CURLM* multi_ = nullptr;
  CURL* curl_ = nullptr;
  bool loggedIn_ = false;  // a live control connection is open
  std::string host_, user_, password_;
  std::string directory_;  // "" = the login folder; otherwise absolute "/a/b" or relative "a/b"
  char errorBuffer_[256] = {};
  // The sockets libcurl has open for this client, so that Abandon can shut them down; guarded by
  // socketsMutex_, which libcurl's close takes as well, so a number is never shut after its close.
  std::mutex socketsMutex_;
  std::set<int> sockets_;
  std::atomic<bool> abandoned_{false};
};

}  // namespace wexa::adapters

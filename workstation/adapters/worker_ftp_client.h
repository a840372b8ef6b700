#pragma once
// The FTP client as the window uses it: every step (connect and log in, the connection check,
// CWD, STOR, SIZE, QUIT) runs on a worker thread, while the calling thread, the window's, only
// waits for its end in short slices and runs `waiting` between them, so that the window repaints,
// answers executes and takes Cancel. No wait on the network runs on the calling thread.
//
// A cancelled step is abandoned: its connection's sockets are shut down and its worker left to end
// on its own with nothing but its own client; the call returns FtpCancelled at once. Disconnect
// never waits either: the QUIT is said by the worker in the background, within the reply limit.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "adapters/curl_ftp_client.h"
#include "core/ftp_client.h"

namespace wexa::adapters {

class WorkerFtpClient : public FtpClient {
 public:
  // Makes a fresh client for each connection; an abandoned or disconnected one is never reused.
  using Factory = std::function<std::unique_ptr<CurlFtpClient>()>;
  // Runs on the calling thread while a step is under way, at least every few tens of
  // milliseconds; returns true to cancel the step.
  using Waiting = std::function<bool(const FtpProgress&)>;

  WorkerFtpClient(Factory factory, Waiting waiting);
  // Gives clients still saying QUIT a short while, then shuts their connections down.
  ~WorkerFtpClient() override;
  WorkerFtpClient(const WorkerFtpClient&) = delete;
  WorkerFtpClient& operator=(const WorkerFtpClient&) = delete;

  void Connect(const std::string& host, const std::string& userName, const std::string& password) override;
  bool IsConnected() override;
  void ChangeDirectory(const std::string& remoteFolder) override;
  void Store(const std::filesystem::path& localFile, const std::string& remoteName) override;
  std::uint64_t Size(const std::string& remoteName) override;
  void Disconnect() override;

  // Workers still running: the current step's and those of abandoned or closing connections.
  int RunningWorkers() const;

 private:
  struct Session;
  struct Step;
  struct Workers;

  // Runs job on a worker with the session's client and waits for it; rethrows what it raised.
  void Run(const std::string& what, const std::function<void(CurlFtpClient&, Step&)>& job, Step& step);
  // The current connection ends in the background, with QUIT, within the reply limit.
  void Release();

  Factory factory_;
  Waiting waiting_;
  std::shared_ptr<Session> session_;
  std::shared_ptr<Workers> workers_;
  std::string host_;
};

}  // namespace wexa::adapters

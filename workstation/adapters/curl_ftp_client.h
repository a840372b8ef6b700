#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/ftp_client.h"

typedef void CURL;

namespace wexa::adapters {


// A failed FTP step: the text names the step and carries libcurl's message and, when the
// server answered, its reply code ("550").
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
};

// An FTP client over one libcurl handle, which keeps one control connection from login to
// disconnect. Transfers are binary (TYPE I); stores replace the remote file.
class CurlFtpClient : public FtpClient {
 public:
  explicit CurlFtpClient(FtpClientSettings settings = {});
  ~CurlFtpClient() override;
  CurlFtpClient(const CurlFtpClient&) = delete;
  CurlFtpClient& operator=(const CurlFtpClient&) = delete;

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

 private:
  CURL* requireConnection(const char* step);
  std::string urlFor(const std::string& folder, const std::string& file) const;
  void perform(CURL* curl, const std::string& step);

  FtpClientSettings settings_;
  CURL* curl_ = nullptr;
  std::string host_, user_, password_;
  std::string directory_;  // "" = the login folder; otherwise absolute "/a/b" or relative "a/b"
  char errorBuffer_[256] = {};
};

}  // namespace wexa::adapters

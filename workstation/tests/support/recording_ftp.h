#pragma once
// An FTP server and client in one, in memory: logs each command ("CONNECT host user password",
// "CWD folder", "STOR name", "SIZE name", "DISCONNECT"), keeps what was stored per remote folder, and
// fails at whichever command a test chooses.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/ftp_client.h"
#include "support/call_log.h"

namespace wexa::testing {

class RecordingFtp : public FtpClient {
 public:
  explicit RecordingFtp(CallLog& log) : log_(log) {}

  // Raise FtpError for a command (as logged, e.g. "CONNECT ..." or "STOR 05 2231-07 1 1.pdf").
  std::function<bool(const std::string& command)> failOn;
  // The operator cancels during a command: the connection closes and FtpCancelled is raised.
  std::function<bool(const std::string& command)> cancelOn;
  // Connect returns without error but the client reports no connection.
  bool connectLeavesDisconnected = false;
  // Bytes the server keeps short of what was sent for a stored file (a truncated upload).
  std::map<std::string, std::uint64_t> shortenStoreBy;

  // Remote files by "folder/name" (folder as given to ChangeDirectory, empty before any).
  std::map<std::string, std::string> remoteFiles;
  bool connected = false;
  std::string currentFolder;

  void Connect(const std::string& host, const std::string& userName, const std::string& password) override;
  bool IsConnected() override;
  void ChangeDirectory(const std::string& remoteFolder) override;
  void Store(const std::filesystem::path& localFile, const std::string& remoteName) override;
  std::uint64_t Size(const std::string& remoteName) override;
  void Disconnect() override;

 private:
  void Command(const std::string& command);
  void RequireConnection(const std::string& command) const;

  CallLog& log_;
};

}  // namespace wexa::testing

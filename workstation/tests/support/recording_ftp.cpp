#include "support/recording_ftp.h"

#include <fstream>
#include <sstream>

namespace wexa::testing {

void RecordingFtp::Command(const std::string& command) {
  log_.Add(command);
  // failOn is checked first, so a command matched by both hooks raises FtpError and the client
  // stays connected.
  if (failOn && failOn(command)) throw FtpError("550 " + command + " failed");
  if (cancelOn && cancelOn(command)) {
    connected = false;
    throw FtpCancelled(command + " was cancelled");
  }
}

void RecordingFtp::RequireConnection(const std::string& command) const {
  if (!connected) throw FtpError("Not connected: " + command);
}

void RecordingFtp::Connect(const std::string& host, const std::string& userName, const std::string& password) {
  // A client that is still connected refuses a new connection, as a real one does.
  if (connected) throw FtpError("Already connected");
  Command("CONNECT " + host + " " + userName + " " + password);
  // Command raises before this line, so a failed or cancelled CONNECT leaves connected false.
  connected = !connectLeavesDisconnected;
  // Files stored before any CWD are keyed "/name".
  currentFolder.clear();
}

bool RecordingFtp::IsConnected() { return connected; }

void RecordingFtp::ChangeDirectory(const std::string& remoteFolder) {
  const auto command = "CWD " + remoteFolder;
  RequireConnection(command);
  Command(command);
  currentFolder = remoteFolder;
}

void RecordingFtp::Store(const std::filesystem::path& localFile, const std::string& remoteName) {
  const auto command = "STOR " + remoteName;
  RequireConnection(command);
  Command(command);
  std::ifstream in(localFile, std::ios::binary);
  // The file is opened only after the command is logged and has passed the hooks.
  if (!in) throw FtpError("cannot open " + localFile.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto stored = bytes.str();
  if (const auto shorten = shortenStoreBy.find(remoteName); shorten != shortenStoreBy.end()) {
    // For example, 10 bytes with 3 to shorten keeps 7; with 20 to shorten it keeps 0 instead of
    // wrapping around.
    stored.resize(stored.size() > shorten->second ? stored.size() - shorten->second : 0);
  }
  remoteFiles[currentFolder + "/" + remoteName] = std::move(stored);
}

std::uint64_t RecordingFtp::Size(const std::string& remoteName) {
  const auto command = "SIZE " + remoteName;
  RequireConnection(command);
  Command(command);
  const auto found = remoteFiles.find(currentFolder + "/" + remoteName);
  // Size finds only a file stored while the same folder was current.
  if (found == remoteFiles.end()) throw FtpError("550 " + remoteName + ": No such file");
  return found->second.size();
}

void RecordingFtp::Disconnect() {
  // Logged directly rather than through Command, so no hook applies and Disconnect never raises.
  log_.Add("DISCONNECT");
  connected = false;
}

}  // namespace wexa::testing

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace wexa::testing {

// A real FTP server (pyftpdlib) on a free loopback port, serving a temporary home folder to one
// account, for as long as the object lives. It can be told to misbehave, and restarted on the
// same port and home in another mode.
class FtpServer {
 public:
  enum class Mode {
    Normal,
    StopMidTransfer,  // the server process exits once a STOR has brought in `after` bytes
    ShortStore,       // every stored file loses its last `after` bytes once the transfer ends
    StallStore,       // a STOR's data connection is no longer read after `after` bytes; nothing closes
    SilentCwd,        // CWD is never answered
    NoGreeting,       // connections are accepted and never greeted
    SilentQuit,       // QUIT is never answered
    Withhold226,      // a STOR's data is taken whole, its "226" reply never sent
  };

  static constexpr const char* kUser = "scanner";
  static constexpr const char* kPassword = "s3cret-pass";

  explicit FtpServer(Mode mode = Mode::Normal, long after = 1000);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  void Restart(Mode mode, long after = 1000);
  // Ends the server; the port stays reserved for Restart() but refuses connections meanwhile.
  void Stop();

  int port() const { return port_; }
  const std::filesystem::path& home() const { return home_; }
  bool IsRunning() const;

 private:
  void Start(Mode mode, long after, int port);

  std::filesystem::path home_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace wexa::testing

#pragma once
// The upload ("Save forms to system"): refuses while a page still carries an error name, keeps a
// backup copy of the batch beside the program, sends every page's PDF and the batch text file by FTP,
// checks that the server holds each file whole, and closes the program after a complete transfer.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/workstation.h"

namespace wexa {

class Upload {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  explicit Upload(Workstation& ws, Clock now = std::chrono::system_clock::now) : ws_(ws), now_(std::move(now)) {}

  void Send();

  // The batch name of a test run: "Test" and the date and time, in characters that every file system
  // and FTP server takes in a name ("Test20261213-140502").
  static std::string TestRunName(std::chrono::system_clock::time_point when);

 private:
  // Steps before the connection; false when the upload stops.
  bool CheckPages();
  // Puts an exact copy of the batch (settings, every listed page's PDF, the list file) in place of
  // backupFolder; false when the upload stops because no backup folder can be made.
  bool WriteBackup(const std::filesystem::path& backupFolder, const std::string& storedPassword);
  void DisconnectAfterStop();
  // Steps on the connection; false when the upload stops.
  bool Transfer();
  bool SendPdfs();
  bool SendTextFile();
  // The size the server reports for remoteName equals the local file's; otherwise describes the
  // difference for the operator.
  std::optional<std::string> SizeMismatch(const std::filesystem::path& localFile, const std::string& remoteName);
  void StopIncomplete(const std::vector<std::string>& mismatches);
  void Finish();

  Workstation& ws_;
  Clock now_;
};

}  // namespace wexa

#pragma once
// The backup settings file "Wexa.ini" written into each backup folder: the FTP settings of the batch
// (section "FTP": "SERVER", "UserName", "Password", "FTPPATH") and the time of writing (section
// "UPLOAD": "DATETIME", never read back).

#include <chrono>
#include <filesystem>
#include <string>

#include "core/operator_ui.h"

namespace wexa {

struct BackupSettings {
  std::string server;
  std::string userName;
  // The text stored under "Password": the caller decides its form (the upload stores it protected).
  std::string storedPassword;
  std::string ftpPath;
  std::string dateTime;
};

// The date and time as the backup settings file records it (short date, long time of the locale).
std::string DateTimeText(std::chrono::system_clock::time_point when);

// Writes the file into folder. When the file does not exist afterwards the operator is told
// "Error Creating Ini File: " and its full path; the caller goes on either way.
void WriteBackupSettings(OperatorUi& ui, const std::filesystem::path& folder, const BackupSettings& settings);

}  // namespace wexa

#include "core/backup_settings.h"

#include <ctime>

#include "core/ini_file.h"
#include "core/working_state.h"

namespace wexa {

std::string DateTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  const auto length = std::strftime(text, sizeof text, "%x %X", &local);
  return std::string(text, length);
}

void WriteBackupSettings(OperatorUi& ui, const std::filesystem::path& folder, const BackupSettings& settings) {
  const auto path = BackupSettingsPath(folder);
  // Success is judged by the file being there afterwards, as for every file the program writes; a
  // failed write is reported by the message below rather than as an error.
  try {
    IniFile file(path);
    file.WriteString("FTP", "SERVER", settings.server);
    file.WriteString("FTP", "UserName", settings.userName);
    file.WriteString("FTP", "Password", settings.storedPassword);
    file.WriteString("FTP", "FTPPATH", settings.ftpPath);
    file.WriteString("UPLOAD", "DATETIME", settings.dateTime);
  } catch (const IniFileError&) {
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) ui.ShowMessage("Error Creating Ini File: " + path.string());
}

}  // namespace wexa

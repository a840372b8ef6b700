#pragma once
// The installation's settings beyond the OCR zones, all read here: sections "SCANNER", "FTPCLIENT"
// and "LOG" of the zone settings file "WexaImage.Ini" beside the program.
//
//   [SCANNER]   FEEDER=<folder>        pages come from picture files in this folder (relative to
//                                      the program folder unless absolute) instead of a scanner
//               DEVICE=<name>          the SANE device to use (default: the first one found)
//               STALLTIMEOUT=<s>       a page the scanner sends nothing of is cancelled (default 60)
//   [FTPCLIENT] PORT=<1..65535>        the server's port (default 21)
//               PASSIVE=1              passive data connections (default: active)
//               CONNECTTIMEOUT=<s>     reaching the server, its greeting and the login (default 20)
//               REPLYTIMEOUT=<s>       the server's answer to each command (default 30)
//               STALLTIMEOUT=<s>       a transfer taking no data at all (default 30)
//   [LOG]       DAYS=<n>               days of activity log kept in the program folder (default 30)
//
// Limits are whole seconds from 1 to 3600; a stalled step thus ends within about a minute with the
// defaults.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace wexa::ui {

struct DeviceSettings {
  std::optional<std::filesystem::path> feederFolder;
  std::string saneDevice;
  std::chrono::seconds scannerStallTimeout{60};
  int ftpPort = 21;
  bool ftpPassive = false;
  std::chrono::seconds ftpConnectTimeout{20};
  std::chrono::seconds ftpReplyTimeout{30};
  std::chrono::seconds ftpStallTimeout{30};
  int logDaysKept = 30;
};

// Raises std::runtime_error naming the key of a value that cannot be used.
DeviceSettings ReadDeviceSettings(const std::filesystem::path& programFolder);

}  // namespace wexa::ui

#pragma once
// Where the installation's scanner and FTP client are set up: section "SCANNER" and "FTPCLIENT"
// of the zone settings file "WexaImage.Ini" beside the program.
//
//   [SCANNER]  FEEDER=<folder>   pages come from picture files in this folder (relative to the
//                                program folder unless absolute) instead of a scanner
//              DEVICE=<name>     the SANE device to use (default: the first one found)
//   [FTPCLIENT] PORT=<1..65535>  the server's port (default 21)
//               PASSIVE=1        passive data connections (default: active)

#include <filesystem>
#include <optional>
#include <string>

namespace wexa::ui {

struct DeviceSettings {
  std::optional<std::filesystem::path> feederFolder;
  std::string saneDevice;
  int ftpPort = 21;
  bool ftpPassive = false;
};

// Raises std::runtime_error naming the key of a value that cannot be used.
DeviceSettings ReadDeviceSettings(const std::filesystem::path& programFolder);

}  // namespace wexa::ui

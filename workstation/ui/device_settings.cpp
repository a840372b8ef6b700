#include "device_settings.h"

#include <charconv>
#include <stdexcept>

#include "core/ini_file.h"
#include "core/working_state.h"

namespace wexa::ui {

DeviceSettings ReadDeviceSettings(const std::filesystem::path& programFolder) {
  WorkingState paths;
  paths.programFolder = programFolder;
  const IniFile file(ZoneSettingsPath(paths));
  DeviceSettings settings;
  if (const auto feeder = file.ReadString("SCANNER", "FEEDER", ""); !feeder.empty()) {
    std::filesystem::path folder(feeder);
    settings.feederFolder = folder.is_absolute() ? folder : programFolder / folder;
  }
  settings.saneDevice = file.ReadString("SCANNER", "DEVICE", "");
  const auto port = file.ReadString("FTPCLIENT", "PORT", "21");
  int value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
    throw std::runtime_error("PORT of section FTPCLIENT in " + file.Path().string() + " is not a port number: \"" +
                             port + "\".");
  settings.ftpPort = value;
  settings.ftpPassive = file.ReadString("FTPCLIENT", "PASSIVE", "0") == "1";
  return settings;
}

}  // namespace wexa::ui

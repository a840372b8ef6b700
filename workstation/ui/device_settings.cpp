/*
 * Reads the scanner, FTP and log settings from the zone settings file in the program folder. It
 * starts from the struct's defaults and overrides each one only when its key holds text. Numeric
 * keys go through one range-checked parser that throws, naming key, section and file, so a bad
 * value stops reading instead of falling back.
 */
#include "device_settings.h"

#include <charconv>
#include <stdexcept>

#include "core/ini_file.h"
#include "core/working_state.h"

namespace wexa::ui {

namespace {

// A whole number within [lowest, highest], or the default when the key is absent or empty.
int ReadWholeNumber(const IniFile& file, const char* section, const char* key, int defaultValue, int lowest,
                    int highest, const char* what) {
  const auto text = file.ReadString(section, key, "");
  if (text.empty()) return defaultValue;
  int value = 0;
  // from_chars must consume the whole text: "12s" stops at 's', so end differs and it throws. "
  // 12" fails at once, since from_chars skips no leading spaces.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    throw std::runtime_error(std::string(key) + " of section " + section + " in " + file.Path().string() + " is not " +
                             what + ": \"" + text + "\".");
  return value;
}

std::chrono::seconds ReadLimit(const IniFile& file, const char* section, const char* key,
                               std::chrono::seconds defaultValue) {
  // All limits share 1..3600, so STALLTIMEOUT=0 or 7200 throws instead of disabling or lengthening
  // the wait.
  return std::chrono::seconds(ReadWholeNumber(file, section, key, static_cast<int>(defaultValue.count()), 1, 3600,
                                              "a number of seconds from 1 to 3600"));
}

}  // namespace

DeviceSettings ReadDeviceSettings(const std::filesystem::path& programFolder) {
  WorkingState paths;
  paths.programFolder = programFolder;
  const IniFile file(ZoneSettingsPath(paths));
  DeviceSettings settings;
  if (const auto feeder = file.ReadString("SCANNER", "FEEDER", ""); !feeder.empty()) {
    std::filesystem::path folder(feeder);
    // A relative FEEDER such as "feed" becomes <programFolder>/feed, not a path against the
    // current directory.
    settings.feederFolder = folder.is_absolute() ? folder : programFolder / folder;
  }
  settings.saneDevice = file.ReadString("SCANNER", "DEVICE", "");
  settings.scannerStallTimeout = ReadLimit(file, "SCANNER", "STALLTIMEOUT", settings.scannerStallTimeout);
  settings.ftpPort = ReadWholeNumber(file, "FTPCLIENT", "PORT", settings.ftpPort, 1, 65535, "a port number");
  // Only the exact text "1" turns passive on; "yes" or "true" leave it active.
  settings.ftpPassive = file.ReadString("FTPCLIENT", "PASSIVE", "0") == "1";
  settings.ftpConnectTimeout = ReadLimit(file, "FTPCLIENT", "CONNECTTIMEOUT", settings.ftpConnectTimeout);
  settings.ftpReplyTimeout = ReadLimit(file, "FTPCLIENT", "REPLYTIMEOUT", settings.ftpReplyTimeout);
  settings.ftpStallTimeout = ReadLimit(file, "FTPCLIENT", "STALLTIMEOUT", settings.ftpStallTimeout);
  settings.logDaysKept = ReadWholeNumber(file, "LOG", "DAYS", settings.logDaysKept, 1, 3650, "a number of days from 1 to 3650");
  return settings;
}

}  // namespace wexa::ui

// A backup folder from outside: its settings file "Wexa.ini" of any bytes and one PDF whose name
// comes from the input, named by its list file, brought back by the backup recovery. Court and pool come from the PDF
// names, which this file system took (a backslash or control character included), and must hold
// no separator of it; nothing may crash whatever the settings file holds.
//
// Input: the PDF's name up to the first 0x00 (used only when it is a name the file system takes),
// then the settings file.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/backup_recovery.h"
#include "name_checks.h"
#include "support/test_workstation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\0');
  const std::string pdfName = input.substr(0, end) + ".pdf";
  const std::string settings = end == std::string::npos ? std::string() : input.substr(end + 1);

  wexa::testing::TestWorkstation t;
  const auto folder = wexa::BackupFolder(t.ws.state) / "BATCH7";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(wexa::BackupSettingsPath(folder), std::ios::binary);
    out << settings;
  }
  if (pdfName.find('/') == std::string::npos && pdfName != "..pdf") {
    std::ofstream pdf(folder / pdfName, std::ios::binary);
    pdf << "%PDF-";
  }
  {
    // The list file names the page, so that the batch gets as far as court and pool.
    std::ofstream list(folder / "BATCH7", std::ios::binary);
    list << input.substr(0, end) << "\r\n";
  }
  t.ui.browsedFolders.push_back(wexa::BrowsedFolder{folder, "BATCH7"});
  try {
    wexa::BackupRecovery(t.ws).Recover();
  } catch (const wexa::IniFileError&) {
    return 0;  // a settings file that cannot be read is reported
  }
  wexa::fuzz::RequireNamePartOfThisSystem(t.ws.state.courtCaption);
  wexa::fuzz::RequireNamePartOfThisSystem(t.ws.state.poolCaption);
  return 0;
}

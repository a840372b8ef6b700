#include "core/backup_recovery.h"

#include <system_error>

#include "core/forms_list.h"
#include "core/ini_file.h"
#include "core/page_files.h"
#include "core/secret_store.h"
#include "core/text.h"

namespace wexa {

void BackupRecovery::LMDSpeedButton4Click() {
  if (!ws_.FBox.Empty()) return;
  const auto chosen = ws_.ui.BrowseForFolder(BackupFolder(ws_.state));
  if (!chosen) return;

  const auto scanFolder = ScanFolder(ws_.state);
  std::error_code ignored;
  std::filesystem::create_directories(scanFolder, ignored);
  std::string lastIdentifier;
  for (const auto& name : FileNamesEndingWith(chosen->path, ".pdf")) {
    lastIdentifier = IdentifierOfFileName(name);
    ws_.FBox.Append(PageList::EntryFor(lastIdentifier));
    // A failed copy is not reported here: viewing the page reports its missing PDF.
    std::filesystem::copy_file(chosen->path / name, scanFolder / name,
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }

  const auto settingsFile = BackupSettingsPath(chosen->path);
  if (std::filesystem::exists(settingsFile, ignored)) ReadBackupSettings(settingsFile);
  ws_.state.textFileName = chosen->displayName;

  FormsList(ws_).sbViewClick();
  ws_.ui.Pause(1000);
  ws_.ui.SetStatusText("Ready");
  ws_.PDFV.ViewClear();
  ws_.state.lbCourt = CopyText(lastIdentifier, 1, 2);
  ws_.state.lbPool = CopyText(lastIdentifier, 4, 7);
  ws_.ui.ProcessMessages();
}

void BackupRecovery::ReadBackupSettings(const std::filesystem::path& settingsFile) {
  const IniFile settings(settingsFile);
  auto& state = ws_.state;
  state.server = settings.ReadString("FTP", "SERVER", "");
  state.userName = settings.ReadString("FTP", "UserName", "");
  state.ftpPath = settings.ReadString("FTP", "FTPPATH", "");

  // Backups written before the password was protected hold it in plain text.
  const auto stored = settings.ReadString("FTP", "Password", "");
  if (!SecretStore::IsSealed(stored)) {
    state.password = stored;
  } else if (const auto password = SecretStore::InProgramFolder(state.programFolder).Open(stored)) {
    state.password = *password;
  } else {
    ws_.ui.ShowMessage("The FTP password in " + settingsFile.string() +
                       " was protected on another workstation and cannot be read here; the password stays as it was.");
  }
}

}  // namespace wexa

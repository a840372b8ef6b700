#include "core/backup_recovery.h"

#include <fstream>
#include <system_error>

#include "core/forms_list.h"
#include "core/ini_file.h"
#include "core/page_files.h"
#include "core/secret_store.h"
#include "core/text.h"

namespace wexa {

namespace {

// Beside its final name while the batch is being copied.
constexpr std::string_view kCopySuffix = ".restoring";

}  // namespace

void BackupRecovery::LMDSpeedButton4Click() {
  if (!ws_.FBox.Empty()) return;
  const auto chosen = ws_.ui.BrowseForFolder(BackupFolder(ws_.state));
  if (!chosen) return;
  const auto batch = ReadBatch(*chosen);
  if (!batch || !PlacePdfs(*batch)) return;
  Apply(*batch);
}

void BackupRecovery::Refuse(const std::string& problem) {
  ws_.ui.ShowMessage(problem + " Nothing was restored.");
}

std::optional<BackupRecovery::Batch> BackupRecovery::ReadBatch(const BrowsedFolder& folder) {
  // The upload writes the list file under the batch name; a folder without it is no backup.
  const auto listFile = folder.path / folder.displayName;
  std::error_code error;
  if (!std::filesystem::is_regular_file(listFile, error)) {
    Refuse(folder.path.string() + " is not a backup folder: its list file " + listFile.string() + " is missing.");
    return std::nullopt;
  }
  if (!std::ifstream(listFile, std::ios::binary)) {
    Refuse("The list file " + listFile.string() + " cannot be read.");
    return std::nullopt;
  }

  Batch batch{folder, FileNamesEndingWith(folder.path, ".pdf"), std::nullopt};
  const auto settingsFile = BackupSettingsPath(folder.path);
  if (std::filesystem::exists(settingsFile, error)) {
    std::string problem;
    batch.settings = ReadBackupSettings(settingsFile, problem);
    if (!batch.settings) {
      Refuse(problem);
      return std::nullopt;
    }
  }
  return batch;
}

std::optional<BackupRecovery::FtpSettings> BackupRecovery::ReadBackupSettings(const std::filesystem::path& settingsFile,
                                                                             std::string& problem) {
  try {
    const IniFile settings(settingsFile);
    FtpSettings read{settings.ReadString("FTP", "SERVER", ""), settings.ReadString("FTP", "UserName", ""), "",
                     settings.ReadString("FTP", "FTPPATH", "")};
    // Backups written before the password was protected hold it in plain text.
    const auto stored = settings.ReadString("FTP", "Password", "");
    if (!SecretStore::IsSealed(stored)) {
      read.password = stored;
      return read;
    }
    const SecretStore store(ws_.Secrets());
    if (auto password = store.Open(stored)) {
      read.password = std::move(*password);
      return read;
    }
    problem = "The FTP password in " + settingsFile.string() +
              " was protected on another workstation, or is damaged, and cannot be read with the key file " +
              store.KeyFile().string() + ".";
  } catch (const IniFileError& error) {
    problem = error.what();
  } catch (const KeyFileError& error) {
    problem = error.what();
  }
  return std::nullopt;
}

bool BackupRecovery::PlacePdfs(const Batch& batch) {
  const auto scanFolder = ScanFolder(ws_.state);
  std::error_code error;
  std::filesystem::create_directories(scanFolder, error);
  std::vector<std::filesystem::path> copies;
  auto removeCopies = [&copies] {
    std::error_code ignored;
    for (const auto& copy : copies) std::filesystem::remove(copy, ignored);
  };
  // Copied under a passing name first, so that a failure leaves the scan folder's files alone.
  for (const auto& name : batch.pdfNames) {
    const auto copy = scanFolder / (name + std::string(kCopySuffix));
    copies.push_back(copy);
    std::filesystem::copy_file(batch.folder.path / name, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
      removeCopies();
      Refuse("Could not copy " + (batch.folder.path / name).string() + " into " + scanFolder.string() + ": " +
             error.message() + ".");
      return false;
    }
  }
  for (std::size_t i = 0; i < copies.size(); ++i) {
    // A rename within one folder does not fail for want of room; should it fail all the same, the
    // page is listed and viewing it reports its missing PDF.
    std::filesystem::rename(copies[i], scanFolder / batch.pdfNames[i], error);
  }
  return true;
}

void BackupRecovery::Apply(const Batch& batch) {
  auto& state = ws_.state;
  std::string lastIdentifier;
  for (const auto& name : batch.pdfNames) {
    lastIdentifier = IdentifierOfFileName(name);
    ws_.FBox.Append(PageList::EntryFor(lastIdentifier));
  }
  if (batch.settings) {
    state.server = batch.settings->server;
    state.userName = batch.settings->userName;
    state.password = batch.settings->password;
    state.ftpPath = batch.settings->ftpPath;
  }
  state.textFileName = batch.folder.displayName;
  ws_.Log().Write("recovery", "Restored batch " + state.textFileName + " from " + batch.folder.path.string() + ": " +
                                  std::to_string(batch.pdfNames.size()) + " pages, server " + state.server +
                                  ", folder " + state.ftpPath);

  FormsList(ws_).sbViewClick();
  ws_.ui.Pause(1000);
  ws_.ui.SetStatusText("Ready");
  ws_.PDFV.ViewClear();
  state.lbCourt = CopyText(lastIdentifier, 1, 2);
  state.lbPool = CopyText(lastIdentifier, 4, 7);
  ws_.ui.ProcessMessages();
}

}  // namespace wexa

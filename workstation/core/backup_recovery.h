#pragma once
// Backup recovery ("Check for Backup Files"): brings a batch that an upload backed up back into the
// workstation, its PDFs into the scan folder and the page list, its FTP settings and batch name into
// the working state, so that the next upload sends it as before.

#include <optional>
#include <string>
#include <vector>

#include "core/workstation.h"

namespace wexa {

class BackupRecovery {
 public:
  explicit BackupRecovery(Workstation& ws) : ws_(ws) {}

  // Runs only on an empty page list; cancelling the folder browser changes nothing. All or
  // nothing: the chosen folder is read and checked whole (its list file, its settings file and
  // the protected password) and its PDFs are copied beside the scan folder's files before the list,
  // the scan folder or the settings change; anything unusable is named in a message and leaves
  // everything as it was.
  void LMDSpeedButton4Click();

 private:
  struct FtpSettings {
    std::string server, userName, password, ftpPath;
  };
  struct Batch {
    BrowsedFolder folder;
    std::vector<std::string> pdfNames;
    std::optional<FtpSettings> settings;  // nothing: the folder has no backup settings file
  };

  // The batch in folder, or nothing after telling the operator what is wrong with it.
  std::optional<Batch> ReadBatch(const BrowsedFolder& folder);
  std::optional<FtpSettings> ReadBackupSettings(const std::filesystem::path& settingsFile, std::string& problem);
  // Puts the batch's PDFs into the scan folder; false, with nothing changed, when a copy fails.
  bool PlacePdfs(const Batch& batch);
  void Apply(const Batch& batch);
  void Refuse(const std::string& problem);

  Workstation& ws_;
};

}  // namespace wexa

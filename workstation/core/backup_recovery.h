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
  // nothing: the chosen folder is read and checked whole before the list, the scan folder or the
  // settings change. Its list file is the truth: every page it lists must have its PDF in the
  // folder, readable as the viewer opens it; PDFs it does not list are not taken; an empty list,
  // the settings file or the protected password that cannot be read refuse the batch. Anything
  // wrong is named in one message ending "Nothing was restored." and leaves everything as it was.
  // Once the batch is in, the list, the settings, court and pool all describe it before the first
  // page is shown; a page that cannot be shown then is that page's error.
  void Recover();

  // Removes the passing copies (".restoring") a recovery cut short by a crash left in the scan folder.
  static void RemoveLeftoverCopies(Workstation& ws);

 private:
  struct FtpSettings {
    std::string server, userName, password, ftpPath;
  };
  struct Batch {
    BrowsedFolder folder;
    std::vector<std::string> identifiers;  // as the list file gives them, in its order
    std::optional<FtpSettings> settings;   // nothing: the folder has no backup settings file
  };

  // The batch in folder, or nothing after telling the operator what is wrong with it.
  std::optional<Batch> ReadBatch(const BrowsedFolder& folder);
  // What is wrong with the batch's pages against its folder, or nothing.
  std::optional<std::string> PagesProblem(const Batch& batch);
  std::optional<FtpSettings> ReadBackupSettings(const std::filesystem::path& settingsFile, std::string& problem);
  // Puts the batch's PDFs into the scan folder; false, with nothing changed, when a copy fails.
  bool PlacePdfs(const Batch& batch);
  void Apply(const Batch& batch);
  void Refuse(const std::string& problem);

  Workstation& ws_;
};

}  // namespace wexa

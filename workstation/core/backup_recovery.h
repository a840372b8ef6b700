#pragma once
// Backup recovery ("Check for Backup Files"): brings a batch that an upload backed up back into the
// workstation, its PDFs into the scan folder and the page list, its FTP settings and batch name into
// the working state, so that the next upload sends it as before.

#include "core/workstation.h"

namespace wexa {

class BackupRecovery {
 public:
  explicit BackupRecovery(Workstation& ws) : ws_(ws) {}

  // Runs only on an empty page list; cancelling the folder browser changes nothing.
  void LMDSpeedButton4Click();

 private:
  void ReadBackupSettings(const std::filesystem::path& settingsFile);

  Workstation& ws_;
};

}  // namespace wexa

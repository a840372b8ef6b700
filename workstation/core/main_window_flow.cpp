#include "core/main_window_flow.h"

#include "core/backup_recovery.h"

namespace wexa {

void MainWindowFlow::Initialise() {
  ws_.state.callLines.clear();
  ws_.state.uploadList.clear();
  ws_.state.textFileLines.clear();
  ws_.state.errorCounter = 0;
  ws_.ui.SetStatusText("Waiting...");
  BackupRecovery::RemoveLeftoverCopies(ws_);
}

void MainWindowFlow::AnnounceLeftoverFiles(bool filesFound) {
  if (filesFound) ws_.ui.ShowMessage("Files found.");
}

bool MainWindowFlow::ConfirmClose() {
  if (ws_.pageList.Empty()) return true;
  // Closing deletes every scanned page: a box closed without an answer keeps them.
  return ws_.ui.AskYesNo("If you continue all images scanned in this session will be removed, Continue?") ==
         Answer::Yes;
}

}  // namespace wexa

#include "core/numbered_scan.h"

#include "core/number_dialog.h"
#include "core/page_files.h"
#include "core/scan_run.h"

namespace wexa {

void NumberedScan::LMDSpeedButton3Click() {
  const std::string lxPool = ws_.state.lbCourt + " " + ws_.state.lbPool;
  const auto answer = ws_.ui.ShowEnterNumber(lxPool);
  if (!answer.Accepted) return;
  if (const auto problem = SystemNumberProblem(answer.edNum)) {
    ws_.ui.ShowMessage(*problem);
    return;
  }
  if (!ReplacingAllowed(lxPool + " " + answer.edNum + " ")) return;
  if (!OpenScannerForRun(ws_)) return;
  ws_.Log().Write("scan", "Numbered scan of " + lxPool + " " + answer.edNum);

  RunWithOpenScanner(ws_, [&] {
    ApplyScannerInterfaceChoice(ws_);
    ws_.Scan.SetScanOptionA(true);

    ws_.state.pageBase.clear();
    ws_.state.pageChar.clear();
    const std::string formIdentifier = lxPool + " " + answer.edNum + " ";
    for (int position = 1; position <= 2; ++position) {
      ws_.ui.SetStatusText("Scanning...");
      ws_.ui.ProcessMessages();
      const auto imageId = TakeNextPage(ws_);
      if (!imageId) break;
      const auto identifier = formIdentifier + std::to_string(position);
      if (position == 1) {
        SavePageFiles(ws_, *imageId, identifier);
        ws_.FBox.AddIdentifier(identifier);
      } else {
        ws_.FBox.AddIdentifier(identifier);
        SavePageFiles(ws_, *imageId, identifier);
      }
      ws_.Imaging1.DiscardImage(*imageId);
    }
  });

  ws_.ui.SetStatusText("Finished");
  ws_.ui.Pause(500);
  ws_.ui.SetStatusText("Ready");
}

bool NumberedScan::ReplacingAllowed(const std::string& formIdentifier) {
  // A typed number that is already listed may be a form fed again to get a better scan, or a typing
  // slip that would replace another juror's form: only the operator can tell, so only a Yes replaces.
  for (const char page : {'1', '2'}) {
    const auto name = formIdentifier + page;
    if (!PageNameTaken(ws_, name)) continue;
    const auto answer = ws_.ui.AskYesNo(name + " has already been scanned. Scan this form again and replace it?");
    ws_.Log().Write("scan", "Numbered scan onto " + name + (answer == Answer::Yes ? ": replacing" : ": not scanned"));
    return answer == Answer::Yes;
  }
  return true;
}

}  // namespace wexa

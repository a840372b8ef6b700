/*
 * Scans one two-page form under a number the operator types. The number is checked first, and a
 * listed or stored page of that name needs the operator's Yes; only then is the scanner opened.
 * Both pages are named "<court> <pool> <number> <page>" and are stored and listed like free-scan
 * pages, with no recognition.
 */
#include "core/numbered_scan.h"

#include "core/number_dialog.h"
#include "core/page_files.h"
#include "core/scan_run.h"

namespace wexa {

void NumberedScan::ScanNumberedForm() {
  const std::string formCaption = ws_.state.courtCaption + " " + ws_.state.poolCaption;
  const auto answer = ws_.ui.ShowEnterNumber(formCaption);
  if (!answer.accepted) return;
  // A refused number is only reported: the scanner is never opened and nothing changes.
  if (const auto problem = SystemNumberProblem(answer.systemNumber)) {
    ws_.ui.ShowMessage(*problem);
    return;
  }
  // The trailing blank lets ReplacingAllowed append the page character, so "C P 123 " gives "C P
  // 123 1".
  if (!ReplacingAllowed(formCaption + " " + answer.systemNumber + " ")) return;
  if (!OpenScannerForRun(ws_)) return;
  ws_.Log().Write("scan", "Numbered scan of " + formCaption + " " + answer.systemNumber);

  RunWithOpenScanner(ws_, [&] {
    ApplyScannerInterfaceChoice(ws_);
    ws_.scanner.SetScanOptionA(true);

    ws_.state.pageBase.clear();
    ws_.state.pageChar.clear();
    const std::string formIdentifier = formCaption + " " + answer.systemNumber + " ";
    // At most two pages are taken; an empty feeder after the first ends the run with page 1 alone.
    for (int position = 1; position <= 2; ++position) {
      ws_.ui.SetStatusText("Scanning...");
      ws_.ui.ProcessMessages();
      const auto imageId = TakeNextPage(ws_);
      if (!imageId) break;
      const auto identifier = formIdentifier + std::to_string(position);
      if (position == 1) {
        SavePageFiles(ws_, *imageId, identifier);
        ws_.pageList.AddIdentifier(identifier);
      } else {
        ws_.pageList.AddIdentifier(identifier);
        SavePageFiles(ws_, *imageId, identifier);
      }
      ws_.imaging.DiscardImage(*imageId);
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

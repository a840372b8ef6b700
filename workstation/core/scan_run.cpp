#include "core/scan_run.h"

#include <exception>

namespace wexa {

bool OpenScannerForRun(Workstation& ws) {
  ws.Scan.PrepareScanner();
  try {
    ws.Scan.OpenScanner();
  } catch (const std::exception&) {
    ws.ui.ShowMessage("Scanner not Online connect scanner and try again.");
    ws.state.timer2Enabled = true;
    return false;
  }
  return true;
}

void RunWithOpenScanner(Workstation& ws, const std::function<void()>& pageLoop) {
  try {
    pageLoop();
  } catch (...) {
    // A scanner left open refuses the next run; the loop's own error is the one to report.
    try {
      ws.Scan.CloseScanner();
    } catch (...) {
    }
    throw;
  }
  ws.Scan.CloseScanner();
}

void ApplyScannerInterfaceChoice(Workstation& ws) {
  if (!ws.state.showScannerInterface) ws.Scan.SetScannerUiHidden(true);
}

std::optional<int> TakeNextPage(Workstation& ws) {
  const int acquired = ws.Scan.AcquirePage(0);
  if (acquired <= 0) return std::nullopt;
  const int imageId = ws.Imaging1.ImportScannedPage(acquired);
  ws.state.currentImageId = imageId;
  ws.PDFV.ViewImage(imageId);
  ws.PDFV.ViewRefresh();
  return imageId;
}

}  // namespace wexa

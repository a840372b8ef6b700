/*
 * Scanner steps shared by the free scan and the numbered scan: opening with the offline shut-down,
 * a wrapper that closes the scanner after the page loop, and taking a page onto the screen.
 */
#include "core/scan_run.h"

#include <exception>

namespace wexa {

bool OpenScannerForRun(Workstation& ws) {
  ws.scanner.PrepareScanner();
  try {
    ws.scanner.OpenScanner();
  } catch (const std::exception&) {
    ws.ui.ShowMessage("Scanner not Online connect scanner and try again.");
    ws.state.closeTimerEnabled = true;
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
      ws.scanner.CloseScanner();
    } catch (...) {
    }
    // The bare throw passes the loop's own exception on unchanged; an error from the close is
    // dropped.
    throw;
  }
  ws.scanner.CloseScanner();
}

void ApplyScannerInterfaceChoice(Workstation& ws) {
  if (!ws.state.showScannerInterface) ws.scanner.SetScannerUiHidden(true);
}

std::optional<int> TakeNextPage(Workstation& ws) {
  const int acquired = ws.scanner.AcquirePage(0);
  // Zero or a negative value means no page came.
  if (acquired <= 0) return std::nullopt;
  const int imageId = ws.imaging.ImportScannedPage(acquired);
  ws.state.currentImageId = imageId;
  ws.pageViewer.ViewImage(imageId);
  ws.pageViewer.ViewRefresh();
  return imageId;
}

}  // namespace wexa

#pragma once
// What the free scan and the numbered scan share: opening the scanner with the shut-down when none is
// online, closing it however a run ends, and taking one page from the feeder onto the screen.

#include <functional>
#include <optional>

#include "core/workstation.h"

namespace wexa {

// `PrepareScanner` and `OpenScanner`. When no scanner is online: "Scanner not Online connect scanner
// and try again.", `closeTimer` is enabled (the program closes shortly) and the answer is false.
bool OpenScannerForRun(Workstation& ws);

// Runs the page loop and then `CloseScanner`; the scanner is closed also when the loop ends through
// an error, which then leaves as it came.
void RunWithOpenScanner(Workstation& ws, const std::function<void()>& pageLoop);

// Hides the scanner's own dialog unless "Show Scanner Interface" is checked.
void ApplyScannerInterfaceChoice(Workstation& ws);

// `AcquirePage`, then the page becomes the current image of `imaging` and is shown on `pageViewer`.
// Nothing when the feeder has no further page.
std::optional<int> TakeNextPage(Workstation& ws);

}  // namespace wexa

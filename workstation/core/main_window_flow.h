#pragma once
// The main window's own rules: its working state at creation, the notice about pages left from an
// earlier run, and the question before closing.
//
// Closing runs ConfirmClose, then empties the scan folder (CleanImages, with the scanned forms list)
// and clears the viewer `pageViewer`; showing runs CheckForFiles and hands its answer to AnnounceLeftoverFiles.

#include "core/workstation.h"

namespace wexa {

class MainWindowFlow {
 public:
  explicit MainWindowFlow(Workstation& ws) : ws_(ws) {}

  // `Initialise`: status "Waiting...", error counter 0, the lists empty.
  void Initialise();
  // Shows "Files found." when CheckForFiles listed at least one page.
  void AnnounceLeftoverFiles(bool filesFound);
  // Whether the window may close: with pages listed only an explicit Yes to the question does.
  bool ConfirmClose();

 private:
  Workstation& ws_;
};

}  // namespace wexa

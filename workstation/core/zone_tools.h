#pragma once
// The main window's ways into the zone setup: the Tools menu, the zone selector `zoneSelector` and the zone
// preview button.

#include "core/workstation.h"

namespace wexa {

class ZoneTools {
 public:
  explicit ZoneTools(Workstation& ws) : ws_(ws) {}

  // "Select Scanner": the operator picks the scanner; the choice stays with the scanning control.
  void SelectScanner();
  // "Show Scanner Interface": toggles the menu entry's check.
  void ToggleScannerInterface();
  // "OCR Setup": copies the court and pool captions into the dialog; the window then shows the dialog.
  void OpenZoneSetup();
  // The selector's text changed: selects the zone list entry of that name (or none) and loads it.
  void SelectNamedZone();
  // Zone preview: the zone of the current image onto the clipboard and into the clip viewer.
  void PreviewZone();

 private:
  Workstation& ws_;
};

}  // namespace wexa

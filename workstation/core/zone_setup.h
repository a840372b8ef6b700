#pragma once
// The OCR zone setup dialog (`zoneDialog`): the table of named zones in "WexaImage.Ini" (zone i in
// section "SCANSET"i, i = 0..9; the default zone's name in "SCANDEF"), and the handlers that define,
// test, save, delete and choose zones. The dialog's fields are the current zone whether or not it is
// shown; scanning reads them.

#include <cstddef>
#include <functional>

#include "core/workstation.h"

namespace wexa {

// Keys as the dialog sees them: Shift+F12 toggles "Don't OCR".
enum class Key { F12, Other };
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

class ZoneSetup {
 public:
  static constexpr std::size_t kMaxZones = 10;

  explicit ZoneSetup(Workstation& ws) : ws_(ws) {}

  // Creation at start-up (after the main window): opens the zone settings file, writes the first-run
  // content when it does not exist, loads the zones into the list and the main window's selector and
  // makes the default zone current.
  void Initialise();
  // Select zone: loads the selected list position's section into the fields.
  void SelectZone();
  // Choose the default zone: the selected entry becomes the default, written at once.
  void ChooseDefaultZone();
  // "Save Settings".
  void SaveZone();
  // Context menu "Delete": deletes the selected zone, moving later zones down one section.
  void DeleteSelected();
  // "Scan/Test": checks court and pool, asks to place a page, then runs scanForms (the main window's
  // scan operation) and shows the zone clip.
  void TestScan(const std::function<void()>& scanForms);
  // "Select Scanner".
  void SelectScanner();
  // "Show UI": sets the main window's "Show Scanner Interface" check.
  void ToggleScannerUi();
  void OnKeyDown(Key key, KeyModifiers modifiers);
  void OnShow();
  void OnClose();

 private:
  Workstation& ws_;
};

}  // namespace wexa

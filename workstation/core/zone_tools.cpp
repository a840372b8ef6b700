/*
 * Main-window handlers for zone setup: they pass the scanner choice on, flip the interface flag,
 * copy captions into the dialog fields, load the zone the selector names, and put the current
 * zone's clip in the viewer.
 */
#include "core/zone_tools.h"

#include "core/zone_setup.h"

namespace wexa {

void ZoneTools::SelectScanner() { ws_.scanner.ChooseScanner(0); }

void ZoneTools::ToggleScannerInterface() { ws_.state.showScannerInterface = !ws_.state.showScannerInterface; }

void ZoneTools::OpenZoneSetup() {
  ws_.zoneDialog.fields.testCourt = ws_.state.courtCaption;
  ws_.zoneDialog.fields.testPool = ws_.state.poolCaption;
}

void ZoneTools::SelectNamedZone() {
  // A name not in the list gives no index, so nothing is selected and SelectZone returns, leaving
  // the fields as they were.
  ws_.zoneList.Select(ws_.zoneList.IndexOf(ws_.zoneSelector.text));
  ZoneSetup(ws_).SelectZone();
}

void ZoneTools::PreviewZone() {
  const auto zone = CurrentZone(ws_.zoneDialog.fields);
  ws_.imaging.CopyZoneToClipboard(zone.left, zone.top, zone.width, zone.height);
  ws_.clipViewer.ViewClipboard();
  ws_.clipViewer.ViewRefresh();
}

}  // namespace wexa

#include "core/zone_tools.h"

#include "core/zone_setup.h"

namespace wexa {

void ZoneTools::SelectScanner1Click() { ws_.Scan.ChooseScanner(0); }

void ZoneTools::ShowScannerInterface1Click() { ws_.state.showScannerInterface = !ws_.state.showScannerInterface; }

void ZoneTools::OCRTest1Click() {
  ws_.frmOCRTest.fields.edcourt = ws_.state.lbCourt;
  ws_.frmOCRTest.fields.edPool = ws_.state.lbPool;
}

void ZoneTools::cb1Change() {
  ws_.clbSetList.Select(ws_.clbSetList.IndexOf(ws_.cb1.text));
  ZoneSetup(ws_).clbSetListClick();
}

void ZoneTools::SpeedButton3Click() {
  const auto zone = CurrentZone(ws_.frmOCRTest.fields);
  ws_.Imaging1.CopyZoneToClipboard(zone.left, zone.top, zone.width, zone.height);
  ws_.lumoClipView.ViewClipboard();
  ws_.lumoClipView.ViewRefresh();
}

}  // namespace wexa

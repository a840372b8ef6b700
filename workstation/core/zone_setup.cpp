#include "core/zone_setup.h"

#include <array>

#include "core/safe_name.h"
#include "core/text.h"
#include "core/zone_tools.h"

namespace wexa {

namespace {

constexpr const char* kDefaultSection = "SCANDEF";
constexpr const char* kFirstZoneName = "ACTUAL SIZE";

std::string ZoneSection(std::size_t index) { return "SCANSET" + std::to_string(index); }

// A zone's six keys with the values that stand in for a missing key.
struct ZoneKey {
  const char* key;
  const char* fallback;
  std::string ZoneDialogFields::*field;
};
const std::array<ZoneKey, 6> kZoneKeys = {{
    {"NAME", "MAILED IN", &ZoneDialogFields::zoneName},
    {"TOP", "160", &ZoneDialogFields::zoneTop},
    {"LEFT", "1730", &ZoneDialogFields::zoneLeft},
    {"WIDTH", "500", &ZoneDialogFields::zoneWidth},
    {"HEIGHT", "150", &ZoneDialogFields::zoneHeight},
    {"DPI", "300", &ZoneDialogFields::resolution},
}};

// The integer fields, named by control and label, in the order the dialog shows them.
struct IntegerField {
  const char* control;
  const char* label;
  std::string ZoneDialogFields::*field;
};
const std::array<IntegerField, 5> kIntegerFields = {{
    {"zoneTop", "Top", &ZoneDialogFields::zoneTop},
    {"zoneLeft", "Left", &ZoneDialogFields::zoneLeft},
    {"zoneWidth", "Width", &ZoneDialogFields::zoneWidth},
    {"zoneHeight", "Height", &ZoneDialogFields::zoneHeight},
    {"resolution", "DPI", &ZoneDialogFields::resolution},
}};

// "1" reads the first pages' identifier symbols for this zone; anything else, or no key, does not.
// The key is written only for zones that have used it, so that a table that never did stays as it
// was, byte for byte.
constexpr const char* kSymbolKey = "DATAMATRIX";

}  // namespace

void ZoneSetup::Initialise() {
  auto& dialog = ws_.zoneDialog;
  dialog.settings.emplace(ZoneSettingsPath(ws_.state));
  auto& file = *dialog.settings;

  if (!file.FileExists()) {
    // The first zone is stored with top 140, although 160 stands in for a missing top elsewhere.
    file.WriteString("SCANSET0", "NAME", kFirstZoneName);
    file.WriteString("SCANSET0", "TOP", "140");
    file.WriteString("SCANSET0", "LEFT", "1730");
    file.WriteString("SCANSET0", "WIDTH", "500");
    file.WriteString("SCANSET0", "HEIGHT", "150");
    file.WriteString(kDefaultSection, "NAME", kFirstZoneName);
  }

  for (std::size_t n = 0; n < kMaxZones; ++n) {
    if (!file.ValueExists(ZoneSection(n), "NAME")) continue;
    const auto name = file.ReadString(ZoneSection(n), "NAME", "");
    ws_.zoneList.Append(name);
    ws_.zoneSelector.Append(name);
  }

  dialog.defaultZoneName = file.ReadString(kDefaultSection, "NAME", kFirstZoneName);
  const auto defaultIndex = ws_.zoneList.IndexOf(dialog.defaultZoneName);
  if (defaultIndex) ws_.zoneList.SetChecked(*defaultIndex, true);
  dialog.fields.zoneName = file.ReadString("SCANSET0", "NAME", kFirstZoneName);
  ws_.zoneSelector.text = dialog.defaultZoneName;
  ws_.zoneList.Select(defaultIndex);
  SelectZone();
}

void ZoneSetup::SelectZone() {
  auto& dialog = ws_.zoneDialog;
  const auto selected = ws_.zoneList.Selection();
  if (!selected || !dialog.settings || !dialog.settings->SectionExists(ZoneSection(*selected))) return;

  const auto section = ZoneSection(*selected);
  for (const auto& zoneKey : kZoneKeys) {
    dialog.fields.*zoneKey.field = dialog.settings->ReadString(section, zoneKey.key, zoneKey.fallback);
  }
  dialog.fields.readIdentifierSymbol = dialog.settings->ReadString(section, kSymbolKey, "") == "1";
  ws_.zoneSelector.Select(ws_.zoneSelector.IndexOf(dialog.fields.zoneName));
  ws_.zoneSelector.text = dialog.fields.zoneName;
}

void ZoneSetup::ChooseDefaultZone() {
  auto& dialog = ws_.zoneDialog;
  const auto selected = ws_.zoneList.Selection();
  if (!selected || !dialog.settings) return;
  for (std::size_t i = 0; i < ws_.zoneList.Count(); ++i) {
    if (i != *selected) ws_.zoneList.SetChecked(i, false);
  }
  // Also when the toggle has just cleared the box: the zone stays the default without its mark.
  dialog.defaultZoneName = ws_.zoneList.At(*selected);
  dialog.settings->WriteString(kDefaultSection, "NAME", dialog.defaultZoneName);
}

void ZoneSetup::SaveZone() {
  auto& dialog = ws_.zoneDialog;
  auto& fields = dialog.fields;
  if (fields.zoneName.empty()) {
    ws_.ui.ShowMessage("Name cannot be blank.");
    ws_.ui.Focus("zoneName");
    return;
  }
  // Scanning converts these fields to numbers: a zone that cannot be scanned is not stored.
  for (const auto& integerField : kIntegerFields) {
    if (!ToInteger(fields.*integerField.field)) {
      ws_.ui.ShowMessage(std::string(integerField.label) + " must be a whole number.");
      ws_.ui.Focus(integerField.control);
      return;
    }
  }

  const auto existing = ws_.zoneList.IndexOf(fields.zoneName);
  // Start-up reads sections 0 to 9 only: an eleventh zone would be shown now and lost at the next start.
  if (!existing && ws_.zoneList.Count() >= kMaxZones) {
    ws_.ui.ShowMessage("There can be no more than " + std::to_string(kMaxZones) +
                       " OCR zones. Delete a zone before adding " + fields.zoneName + ".");
    ws_.ui.Focus("zoneName");
    return;
  }

  const auto index = existing.value_or(ws_.zoneList.Count());
  for (const auto& zoneKey : kZoneKeys) {
    dialog.settings->WriteString(ZoneSection(index), zoneKey.key, fields.*zoneKey.field);
  }
  if (fields.readIdentifierSymbol || dialog.settings->ValueExists(ZoneSection(index), kSymbolKey))
    dialog.settings->WriteString(ZoneSection(index), kSymbolKey, fields.readIdentifierSymbol ? "1" : "0");
  if (!existing) {
    ws_.zoneList.Append(fields.zoneName);
    ws_.zoneSelector.Append(fields.zoneName);
  }
}

void ZoneSetup::DeleteSelected() {
  auto& dialog = ws_.zoneDialog;
  const auto selected = ws_.zoneList.Selection();
  if (ws_.zoneList.Empty() || !selected || !dialog.settings) return;

  // The question and the selector name the zone that is deleted, which is the selected entry even
  // when the name field has been edited since it was selected.
  const auto name = ws_.zoneList.At(*selected);
  if (ws_.ui.AskYesNo("Are you sure you want to delete " + name + "?") != Answer::Yes) return;
  const bool wasDefault = ws_.zoneList.Checked(*selected);

  auto& file = *dialog.settings;
  std::optional<std::size_t> gap;
  for (std::size_t a = *selected; a < kMaxZones; ++a) {
    const auto next = ZoneSection(a + 1);
    if (file.SectionExists(next)) {
      for (const auto& zoneKey : kZoneKeys) {
        file.WriteString(ZoneSection(a), zoneKey.key, file.ReadString(next, zoneKey.key, zoneKey.fallback));
      }
      if (file.ValueExists(next, kSymbolKey) || file.ValueExists(ZoneSection(a), kSymbolKey))
        file.WriteString(ZoneSection(a), kSymbolKey, file.ReadString(next, kSymbolKey, "0"));
    } else if (!gap) {
      gap = a;
    }
  }
  if (gap && file.SectionExists(ZoneSection(*gap))) file.EraseSection(ZoneSection(*gap));

  ws_.zoneList.RemoveAt(*selected);
  if (const auto inSelector = ws_.zoneSelector.IndexOf(name)) ws_.zoneSelector.RemoveAt(*inSelector);

  if (ws_.zoneList.Empty()) return;
  if (wasDefault) {
    ws_.zoneList.SetChecked(0, true);
    ws_.zoneList.Select(0);
    ChooseDefaultZone();
  }
  ws_.zoneList.Select(0);
  SelectZone();
}

void ZoneSetup::TestScan(const std::function<void()>& scanForms) {
  auto& fields = ws_.zoneDialog.fields;
  if (fields.testCourt.empty()) {
    ws_.ui.ShowMessage("You must enter a County and Pool Code");
    ws_.ui.Focus("testCourt");
    return;
  }
  if (fields.testPool.empty()) {
    ws_.ui.ShowMessage("You must enter a Pool");
    ws_.ui.Focus("testPool");
    return;
  }
  // Court and pool become part of every page's file name from now on.
  if (const auto problem = NamePartProblem(fields.testCourt)) {
    ws_.ui.ShowMessage("The County code \"" + fields.testCourt + "\" cannot be used in file names: " + *problem + ".");
    ws_.ui.Focus("testCourt");
    return;
  }
  if (const auto problem = NamePartProblem(fields.testPool)) {
    ws_.ui.ShowMessage("The Pool code \"" + fields.testPool + "\" cannot be used in file names: " + *problem + ".");
    ws_.ui.Focus("testPool");
    return;
  }
  ws_.state.courtCaption = fields.testCourt;
  ws_.state.poolCaption = fields.testPool;

  if (ws_.ui.AskOkCancel("Place one page in scanner click ok to test.") != Answer::Ok) return;
  scanForms();
  ws_.clipViewer.ViewClipboard();
  ws_.clipViewer.ViewRefresh();
  if (ws_.state.recognitionFailed) ws_.ui.BringToFront(Window::ZoneDialog);
}

void ZoneSetup::SelectScanner() { ZoneTools(ws_).SelectScanner(); }

void ZoneSetup::ToggleScannerUi() { ws_.state.showScannerInterface = ws_.zoneDialog.fields.showScannerUi; }

void ZoneSetup::OnKeyDown(Key key, KeyModifiers modifiers) {
  if (key == Key::F12 && modifiers.shift && !modifiers.ctrl && !modifiers.alt) {
    ws_.zoneDialog.fields.skipRecognition = !ws_.zoneDialog.fields.skipRecognition;
  }
}

// A test scan from the open dialog only shows the zone clip; every scan with the dialog closed
// recognises.
void ZoneSetup::OnShow() { ws_.zoneDialog.fields.skipRecognition = true; }
void ZoneSetup::OnClose() { ws_.zoneDialog.fields.skipRecognition = false; }

}  // namespace wexa

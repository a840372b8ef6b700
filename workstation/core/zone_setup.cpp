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
    {"NAME", "MAILED IN", &ZoneDialogFields::edSName},
    {"TOP", "160", &ZoneDialogFields::edTop},
    {"LEFT", "1730", &ZoneDialogFields::edLeft},
    {"WIDTH", "500", &ZoneDialogFields::edWidth},
    {"HEIGHT", "150", &ZoneDialogFields::edHeight},
    {"DPI", "300", &ZoneDialogFields::cbDPI},
}};

// The integer fields, named by control and label, in the order the dialog shows them.
struct IntegerField {
  const char* control;
  const char* label;
  std::string ZoneDialogFields::*field;
};
const std::array<IntegerField, 5> kIntegerFields = {{
    {"edTop", "Top", &ZoneDialogFields::edTop},
    {"edLeft", "Left", &ZoneDialogFields::edLeft},
    {"edWidth", "Width", &ZoneDialogFields::edWidth},
    {"edHeight", "Height", &ZoneDialogFields::edHeight},
    {"cbDPI", "DPI", &ZoneDialogFields::cbDPI},
}};

// "1" reads the first pages' identifier symbols for this zone; anything else, or no key, does not.
// The key is written only for zones that have used it, so that a table that never did stays as it
// was, byte for byte.
constexpr const char* kSymbolKey = "DATAMATRIX";

}  // namespace

void ZoneSetup::FormCreate() {
  auto& dialog = ws_.frmOCRTest;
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
    ws_.clbSetList.Append(name);
    ws_.cb1.Append(name);
  }

  dialog.defaultZoneName = file.ReadString(kDefaultSection, "NAME", kFirstZoneName);
  const auto defaultIndex = ws_.clbSetList.IndexOf(dialog.defaultZoneName);
  if (defaultIndex) ws_.clbSetList.SetChecked(*defaultIndex, true);
  dialog.fields.edSName = file.ReadString("SCANSET0", "NAME", kFirstZoneName);
  ws_.cb1.text = dialog.defaultZoneName;
  ws_.clbSetList.Select(defaultIndex);
  clbSetListClick();
}

void ZoneSetup::clbSetListClick() {
  auto& dialog = ws_.frmOCRTest;
  const auto selected = ws_.clbSetList.Selection();
  if (!selected || !dialog.settings || !dialog.settings->SectionExists(ZoneSection(*selected))) return;

  const auto section = ZoneSection(*selected);
  for (const auto& zoneKey : kZoneKeys) {
    dialog.fields.*zoneKey.field = dialog.settings->ReadString(section, zoneKey.key, zoneKey.fallback);
  }
  dialog.fields.readIdentifierSymbol = dialog.settings->ReadString(section, kSymbolKey, "") == "1";
  ws_.cb1.Select(ws_.cb1.IndexOf(dialog.fields.edSName));
  ws_.cb1.text = dialog.fields.edSName;
}

void ZoneSetup::clbSetListClickCheck() {
  auto& dialog = ws_.frmOCRTest;
  const auto selected = ws_.clbSetList.Selection();
  if (!selected || !dialog.settings) return;
  for (std::size_t i = 0; i < ws_.clbSetList.Count(); ++i) {
    if (i != *selected) ws_.clbSetList.SetChecked(i, false);
  }
  // Also when the toggle has just cleared the box: the zone stays the default without its mark.
  dialog.defaultZoneName = ws_.clbSetList.At(*selected);
  dialog.settings->WriteString(kDefaultSection, "NAME", dialog.defaultZoneName);
}

void ZoneSetup::LMDButton1Click() {
  auto& dialog = ws_.frmOCRTest;
  auto& fields = dialog.fields;
  if (fields.edSName.empty()) {
    ws_.ui.ShowMessage("Name cannot be blank.");
    ws_.ui.Focus("edSName");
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

  const auto existing = ws_.clbSetList.IndexOf(fields.edSName);
  // Start-up reads sections 0 to 9 only: an eleventh zone would be shown now and lost at the next start.
  if (!existing && ws_.clbSetList.Count() >= kMaxZones) {
    ws_.ui.ShowMessage("There can be no more than " + std::to_string(kMaxZones) +
                       " OCR zones. Delete a zone before adding " + fields.edSName + ".");
    ws_.ui.Focus("edSName");
    return;
  }

  const auto index = existing.value_or(ws_.clbSetList.Count());
  for (const auto& zoneKey : kZoneKeys) {
    dialog.settings->WriteString(ZoneSection(index), zoneKey.key, fields.*zoneKey.field);
  }
  if (fields.readIdentifierSymbol || dialog.settings->ValueExists(ZoneSection(index), kSymbolKey))
    dialog.settings->WriteString(ZoneSection(index), kSymbolKey, fields.readIdentifierSymbol ? "1" : "0");
  if (!existing) {
    ws_.clbSetList.Append(fields.edSName);
    ws_.cb1.Append(fields.edSName);
  }
}

void ZoneSetup::Delete1Click() {
  auto& dialog = ws_.frmOCRTest;
  const auto selected = ws_.clbSetList.Selection();
  if (ws_.clbSetList.Empty() || !selected || !dialog.settings) return;

  // The question and the selector name the zone that is deleted, which is the selected entry even
  // when the name field has been edited since it was selected.
  const auto name = ws_.clbSetList.At(*selected);
  if (ws_.ui.AskYesNo("Are you sure you want to delete " + name + "?") != Answer::Yes) return;
  const bool wasDefault = ws_.clbSetList.Checked(*selected);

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

  ws_.clbSetList.RemoveAt(*selected);
  if (const auto inSelector = ws_.cb1.IndexOf(name)) ws_.cb1.RemoveAt(*inSelector);

  if (ws_.clbSetList.Empty()) return;
  if (wasDefault) {
    ws_.clbSetList.SetChecked(0, true);
    ws_.clbSetList.Select(0);
    clbSetListClickCheck();
  }
  ws_.clbSetList.Select(0);
  clbSetListClick();
}

void ZoneSetup::Button1Click(const std::function<void()>& scanForms) {
  auto& fields = ws_.frmOCRTest.fields;
  if (fields.edcourt.empty()) {
    ws_.ui.ShowMessage("You must enter a County and Pool Code");
    ws_.ui.Focus("edcourt");
    return;
  }
  if (fields.edPool.empty()) {
    ws_.ui.ShowMessage("You must enter a Pool");
    ws_.ui.Focus("edPool");
    return;
  }
  // Court and pool become part of every page's file name from now on.
  if (const auto problem = NamePartProblem(fields.edcourt)) {
    ws_.ui.ShowMessage("The County code \"" + fields.edcourt + "\" cannot be used in file names: " + *problem + ".");
    ws_.ui.Focus("edcourt");
    return;
  }
  if (const auto problem = NamePartProblem(fields.edPool)) {
    ws_.ui.ShowMessage("The Pool code \"" + fields.edPool + "\" cannot be used in file names: " + *problem + ".");
    ws_.ui.Focus("edPool");
    return;
  }
  ws_.state.lbCourt = fields.edcourt;
  ws_.state.lbPool = fields.edPool;

  if (ws_.ui.AskOkCancel("Place one page in scanner click ok to test.") != Answer::Ok) return;
  scanForms();
  ws_.lumoClipView.ViewClipboard();
  ws_.lumoClipView.ViewRefresh();
  if (ws_.state.recognitionFailed) ws_.ui.BringToFront(Window::ZoneDialog);
}

void ZoneSetup::Button2Click() { ZoneTools(ws_).SelectScanner1Click(); }

void ZoneSetup::CheckBox1Click() { ws_.state.showScannerInterface = ws_.frmOCRTest.fields.CheckBox1; }

void ZoneSetup::FormKeyDown(Key key, KeyModifiers modifiers) {
  if (key == Key::F12 && modifiers.shift && !modifiers.ctrl && !modifiers.alt) {
    ws_.frmOCRTest.fields.cbNoOCR = !ws_.frmOCRTest.fields.cbNoOCR;
  }
}

// A test scan from the open dialog only shows the zone clip; every scan with the dialog closed
// recognises.
void ZoneSetup::FormShow() { ws_.frmOCRTest.fields.cbNoOCR = true; }
void ZoneSetup::FormClose() { ws_.frmOCRTest.fields.cbNoOCR = false; }

}  // namespace wexa

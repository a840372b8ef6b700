#pragma once
// The OCR zone dialog's state (`zoneDialog`). It exists for the whole run, shown or not: its fields
// are the program's current zone, and scanning reads the zone from here.

#include <optional>
#include <stdexcept>
#include <string>

#include "core/ini_file.h"

namespace wexa {

// Field texts as the dialog shows them. The rectangle and resolution fields are integer fields of at
// most four characters; the windows restrict typing, and every use converts through CurrentZone().
struct ZoneDialogFields {
  std::string zoneName;          // zone name, upper case
  std::string zoneTop = "160";
  std::string zoneLeft = "1730";
  std::string zoneWidth = "500";
  std::string zoneHeight = "150";
  std::string resolution = "300";
  std::string testCourt;          // court code for the test scan, upper case
  std::string testPool;           // pool code for the test scan, upper case
  bool skipRecognition = false;         // "Don't OCR"
  bool showScannerUi = false;       // "Show UI"
  bool readIdentifierSymbol = false;  // "Read identifier symbol": key "DATAMATRIX" = "1"
};

// A field that does not hold an integer where one is needed; names the field.
class ZoneFieldError : public std::runtime_error {
 public:
  ZoneFieldError(std::string fieldLabel, const std::string& text);
  const std::string& fieldLabel() const { return fieldLabel_; }

 private:
  std::string fieldLabel_;
};

// The current zone as numbers, in page-image pixels, and the scanning resolution.
struct ZoneRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Converts the four rectangle fields; raises ZoneFieldError naming the first that is not an integer.
ZoneRect CurrentZone(const ZoneDialogFields& fields);
// Converts `resolution`; raises ZoneFieldError when it is not an integer.
int CurrentResolution(const ZoneDialogFields& fields);

struct ZoneDialog {
  ZoneDialogFields fields;
  std::string defaultZoneName;
  // The zone settings file, opened when the dialog is created and kept for the whole run.
  std::optional<IniFile> settings;
};

}  // namespace wexa

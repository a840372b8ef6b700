/*
 * Converts the zone dialog's text fields to integers through ToInteger, raising a ZoneFieldError
 * that names the field by its label when a text is not a decimal integer.
 */
#include "core/zone_dialog.h"

#include "core/text.h"

namespace wexa {

ZoneFieldError::ZoneFieldError(std::string fieldLabel, const std::string& text)
    : std::runtime_error("'" + text + "' is not a valid integer value for " + fieldLabel + "."),
      fieldLabel_(std::move(fieldLabel)) {}

namespace {

int FieldValue(const std::string& text, const char* label) {
  const auto value = ToInteger(text);
  if (!value) throw ZoneFieldError(label, text);
  return *value;
}

}  // namespace

ZoneRect CurrentZone(const ZoneDialogFields& fields) {
  ZoneRect zone;
  // The order top, left, width, height decides which field is reported when several are bad.
  zone.top = FieldValue(fields.zoneTop, "Top");
  zone.left = FieldValue(fields.zoneLeft, "Left");
  zone.width = FieldValue(fields.zoneWidth, "Width");
  zone.height = FieldValue(fields.zoneHeight, "Height");
  return zone;
}

int CurrentResolution(const ZoneDialogFields& fields) { return FieldValue(fields.resolution, "DPI"); }

}  // namespace wexa

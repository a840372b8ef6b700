#pragma once

namespace wexa::adapters {

// What the workflow asked of a scan run before the first page. Each scanner kind applies what
// its device can; see README.md for the table.
struct ScanSettings {
  bool uiHidden = true;
  int dpi = 300;
  bool useFeeder = false;     // option A: take sheets from the automatic document feeder
  bool bilevel = false;       // option B: let the device deliver black and white
  int pageSize = 0;           // option C: 1 = A4, anything else = the device's whole area
  int sides = 0;              // option D: 1 = both sides where the feeder can, else the front
};

}  // namespace wexa::adapters

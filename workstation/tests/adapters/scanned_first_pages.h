#pragma once
// First pages of jury forms as a document scanner delivers them, drawn at test time: the printed
// identifier in one of seven outline faces (sans, serif, monospaced, narrow) at 10 to 14 pt, ink
// and paper shades, grey noise, light blur, a skew of up to half a degree, specks of dirt near the
// print, a printed frame around the identifier on some forms, and on a few forms an ink blot over
// the number. 8-bit pages are binarised by the page's own threshold, as the page import does;
// 1-bit pages by the scanner's fixed threshold, with its salt noise.

#include <cstdint>
#include <string>

#include "adapters/bilevel_page.h"

namespace wexa::testing {

struct ScannedFirstPage {
  adapters::BilevelPage page;
  std::string court;
  std::string pool;
  std::string identifier;  // as printed: court, pool, number, "1"
  bool blotted = false;    // ink covers part of the number: the page must get an error name
  std::string look;        // face, size and hardships, for a failure report
  double skewDegrees = 0;  // the sheet's turn on the scanner
  int specks = 0;          // specks of dirt drawn near the print
  adapters::PixelRect zone;  // the recognition zone, centred on the print or shifted down
};

struct ScannedPageOptions {
  int zoneShift = 0;          // the zone lies this many pixels lower than centred on the print
  double blottedShare = 0.05;  // share of pages with an ink blot over the number
};

// The page of the given index; the same index always gives the same page.
ScannedFirstPage DrawScannedFirstPage(std::uint32_t index, const ScannedPageOptions& options = {});

}  // namespace wexa::testing

#pragma once

#include <string>
#include <vector>

#include "bilevel_page.h"

namespace wexa::adapters {

// A printed character (or a few touching ones) of the zone's text line: columns left..right of
// the cleaned line picture, both included.
struct GlyphColumns {
  int left = 0;
  int right = 0;
  int height = 0;  // of its tallest piece of ink
  double centre() const { return (left + right) / 2.0; }
};

// The zone's printed line, cleaned for recognition.
struct ZoneLine {
  BilevelPage picture;               // only the line's ink, straightened, with a margin around it
  int textHeight = 0;                // height of the line's digits in pixels; 0 when the zone holds no line
  std::vector<GlyphColumns> glyphs;  // left to right, touching or overlapping columns merged
  // Where the print leaves a blank between two parts of the text: the columns between glyphs[i]
  // and glyphs[i + 1] for each i listed; and the gaps that are neither plainly a blank nor plainly
  // the space between two characters of one part.
  std::vector<std::size_t> blankAfter;
  std::vector<std::size_t> unclearGapAfter;
  bool inkBlot = false;              // a solid patch of ink the size of a character lies on the line
  int specksRemoved = 0;
  int rulesRemoved = 0;              // frame and rule pieces
  double slope = 0;                  // the baseline's rise per pixel, straightened away
};

// Finds the text line in a zone cut from a page: drops specks too small to be print, the lines of
// a printed frame or rule, and ink of other lines reaching into the zone; crops the line with a
// margin of half its height and shears small skews straight by the line's baseline.
ZoneLine FindZoneLine(const BilevelPage& zone);

}  // namespace wexa::adapters

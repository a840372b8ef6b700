#pragma once

#include <array>

#include "decode/decode_context.h"
#include "decode/size_table.h"
#include "locate/located_symbol.h"
#include "thorough/grey_picture.h"

namespace dmreader::thorough {

// The four outer corners of a symbol in continuous picture coordinates: p1 where the top timing
// edge starts, then clockwise as seen; p4 is the corner of the solid L.
using Outline = std::array<Point, 4>;

// Maps the unit square onto an outline projectively: (0,0) -> p1, (1,0) -> p2, (1,1) -> p3,
// (0,1) -> p4. A picture of a flat symbol taken at a slant is such a map, so module centres
// stay exact where a bilinear grid would drift.
class ProjectiveGrid {
 public:
  explicit ProjectiveGrid(const Outline& outline);
  Point At(double u, double v) const;

 private:
  double a_, b_, c_, d_, e_, f_, g_, h_;
};

// Mean level of module (row, column) of a rows x columns grid over its centre area: the centre and
// four points a quarter module away. Rows and columns outside the symbol (-1, rows, columns) read
// the quiet zone around it.
double ModuleLevel(const GreyPicture& picture, const ProjectiveGrid& grid, double row, double column,
                   int rows, int columns);

// Samples every module of a symbol of this size under the outline, calls each dark or light and
// decodes the result with the reader's own placement, Reed-Solomon correction and data decoding.
// Each module is taken against a blend of a dark and a light level fitted across the symbol (solid
// edges and quiet zone) and the mean of the 5x5 modules around it; when that does not correct,
// the two pure rules, and then all three on levels sharpened against their four neighbours (which
// undoes blur). True when one decoded; the context then holds rows, columns and text.
bool DecodeOutline(const GreyPicture& picture, const Outline& outline, const SymbolSize& size,
                   DecodeContext& context);

}  // namespace dmreader::thorough

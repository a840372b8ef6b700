#pragma once

#include <array>
#include <cstdint>

#include "decode/mapping_matrix.h"
#include "decode/size_table.h"
#include "image/status.h"
#include "locate/located_symbol.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// A symbol outline or one of its data regions: p1 top-left (where the top timing edge starts),
// p2 top-right, p3 bottom-right, p4 bottom-left (the corner of the L finder), as numbered by the
// corner location, whatever the symbol's orientation in the picture.
struct Quadrilateral {
  Point p1;
  Point p2;
  Point p3;
  Point p4;
};

Quadrilateral OutlineOf(const LocatedSymbol& symbol);

// Dark or light pixel (x, y), y from the top, of a 1-bit image under its polarity flag. Pixels
// outside the image, and every pixel under a polarity other than 0 or 1, read light.
bool ModuleIsDark(const ScImage& image, int x, int y);

// The centres of the four corner modules of a region of `columns` modules along p1->p2 and `rows`
// modules along p1->p4, in the order q1..q4 of the region's corners.
std::array<Point, 4> InsetCorners(const Quadrilateral& region, int columns, int rows);

// Region (a, b), counted from the top-left, of an outline split into a grid of `gridRows` x
// `gridColumns` regions at the bilinear points of the outline.
Quadrilateral RegionCorners(const Quadrilateral& outline, int gridRows, int gridColumns, int a,
                            int b);

// Matches the finder (solid left and bottom) and timing (alternating top and right, dark at q1
// and q3) edges of a region of rows x columns modules against the image. Corner modules are
// sampled by both their edges. Returns kOk when more than 85 % of the 2 * (rows + columns) points
// match, kAttemptFailed otherwise.
Status BorderCheck(const Quadrilateral& region, int rows, int columns,
                            const ScImage& image);

// Reads the (rows - 2) x (columns - 2) data modules of a region, row-major, 1 dark and 0 light,
// into `output`. Returns kAttemptFailed when fewer than a seventh of them are dark or fewer than a
// seventh light (no symbol has so little contrast), kOk otherwise.
Status SampleRegion(const Quadrilateral& region, int rows, int columns,
                             const ScImage& image, std::uint8_t* output);

// The border test of a whole symbol of this size: the outline as one region, or each data region
// with its own finder and timing border, as the size prescribes.
Status CheckSymbolBorder(const Quadrilateral& outline, const SymbolSize& size,
                                  const ScImage& image);

// Samples every data region of a symbol of this size and joins them into its mapping matrix.
// Stops at the first region that fails the contrast test and returns kAttemptFailed.
Status SampleSymbol(const Quadrilateral& outline, const SymbolSize& size,
                             const ScImage& image, MappingMatrix& matrix);

}  // namespace dmreader

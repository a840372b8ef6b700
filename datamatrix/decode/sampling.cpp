/*
 * Reads a located Data Matrix outline from a bottom-up, 1-bit-per-pixel image. The outline is
 * split into data regions by bilinear interpolation, and each region's corner module centres are
 * found by moving half a module inward. The border check walks the four edges of a region and
 * spends one budget of allowed misses across all of them. Sampling reads each interior row along a
 * straight line between the left and right edges, and SampleSymbol copies each region's block into
 * its place in the mapping matrix.
 */
#include "decode/sampling.h"

#include <vector>

namespace dmreader {
namespace {

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(double f, Point p) { return {f * p.x, f * p.y}; }
Point operator/(Point p, double d) { return {p.x / d, p.y / d}; }

// The pixel nearest to a sample position: the coordinate plus one half, truncated toward zero,
// so that a position halfway between two pixels takes the one with the larger coordinate.
int ToPixel(double coordinate) { return static_cast<int>(coordinate + 0.5); }

// Rounding happens here, after any inside-image test, so a coordinate such as -0.3 still reads
// pixel 0.
bool SampleIsDark(const ScImage& image, Point p) {
  return ModuleIsDark(image, ToPixel(p.x), ToPixel(p.y));
}

// The raw coordinate is tested rather than the rounded pixel, so a border point at x = -0.3 counts
// as a miss instead of borrowing pixel 0.
bool IsInsideImage(const ScImage& image, Point p) {
  const double width = static_cast<double>(image.width);
  const double height = static_cast<double>(image.height);
  return p.x >= 0.0 && p.x < width && p.y >= 0.0 && p.y < height;
}

// Walks the `count` points of one border edge from `from` to `to` inclusive and takes each point
// that does not match from `missesLeft`. A solid edge matches where it is dark; a timing edge
// alternates, dark at `from`. A point off the image never matches. False as soon as more points
// missed than were left: the border can then no longer pass, whatever the other points hold.
bool EdgeMissesWithin(const ScImage& image, Point from, Point to, int count, bool timing, int& missesLeft) {
  // BorderCheck passes rows and columns of at least 2, so count - 1 is never zero.
  const Point step = (to - from) / static_cast<double>(count - 1);
  for (int e = 0; e < count; ++e) {
    const Point p = from + static_cast<double>(e) * step;
    // On a timing edge the even steps are dark. The top edge runs q1 to q2 and the right edge q3
    // to q2, which makes them dark at q1 and q3.
    const bool wantDark = !timing || e % 2 == 0;
    if (IsInsideImage(image, p) && SampleIsDark(image, p) == wantDark) continue;
    if (--missesLeft < 0) return false;
  }
  return true;
}

// u runs along p1->p2 and v along p1->p4: (0, 0) gives p1 and (1, 1) gives p3.
Point Bilinear(const Quadrilateral& q, double u, double v) {
  return (1 - u) * (1 - v) * q.p1 + u * (1 - v) * q.p2 + u * v * q.p3 + (1 - u) * v * q.p4;
}

}  // namespace

Quadrilateral OutlineOf(const LocatedSymbol& symbol) {
  return {symbol.corner1, symbol.corner2, symbol.corner3, symbol.corner4};
}

bool ModuleIsDark(const ScImage& image, int x, int y) {
  if (image.pixels == nullptr || x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= image.width ||
      static_cast<std::uint32_t>(y) >= image.height) {
    return false;
  }
  // Rows are stored bottom-up, so y = 0 reads the last stored row.
  const std::uint8_t* row =
      image.pixels + static_cast<std::size_t>(image.height - 1 - static_cast<std::uint32_t>(y)) *
                         image.stride;
  // The bit order is most significant first: x = 10 reads byte 1 under mask 0x20.
  const bool bitSet = (row[x / 8] & (0x80 >> (x % 8))) != 0;
  if (image.polarity == SC_POLARITY_ENTRY0_WHITE) return bitSet;
  if (image.polarity == SC_POLARITY_ENTRY0_BLACK) return !bitSet;
  return false;
}

std::array<Point, 4> InsetCorners(const Quadrilateral& r, int columns, int rows) {
  const double k2 = 2.0 * columns;
  const double r2 = 2.0 * rows;
  // Each corner moves half a module along both edges that meet there: with 10 columns over a
  // 100-pixel top edge, that is 5 pixels.
  return {r.p1 + (r.p2 - r.p1) / k2 + (r.p4 - r.p1) / r2,
          r.p2 + (r.p3 - r.p2) / r2 + (r.p1 - r.p2) / k2,
          r.p3 + (r.p2 - r.p3) / r2 + (r.p4 - r.p3) / k2,
          r.p4 + (r.p1 - r.p4) / r2 + (r.p3 - r.p4) / k2};
}

Quadrilateral RegionCorners(const Quadrilateral& outline, int gridRows, int gridColumns, int a,
                            int b) {
  // For a 2 x 2 grid, region (1, 0) spans u 0 to 0.5 and v 0.5 to 1.
  const double u0 = static_cast<double>(b) / gridColumns;
  const double u1 = static_cast<double>(b + 1) / gridColumns;
  const double v0 = static_cast<double>(a) / gridRows;
  const double v1 = static_cast<double>(a + 1) / gridRows;
  return {Bilinear(outline, u0, v0), Bilinear(outline, u1, v0), Bilinear(outline, u1, v1),
          Bilinear(outline, u0, v1)};
}

Status BorderCheck(const Quadrilateral& region, int rows, int columns, const ScImage& image) {
  if (rows < 2 || columns < 2) return kAttemptFailed;
  const auto q = InsetCorners(region, columns, rows);
  // The border passes when more than 85 % of its points match, that is when fewer than
  // points - required of them miss.
  const int points = 2 * (rows + columns);
  // For 10 x 10, points = 40 and required = 34, so missesLeft = 5: 35 matches pass and a sixth
  // miss fails.
  const int required = static_cast<int>(0.85 * 2 * (rows + columns) + 0.5);
  int missesLeft = points - required - 1;
  if (missesLeft < 0) return kAttemptFailed;
  // The edges share missesLeft, and the && stops at the first edge that exhausts it.
  const bool within = EdgeMissesWithin(image, q[0], q[1], columns, true, missesLeft) &&   // top: timing
                      EdgeMissesWithin(image, q[3], q[2], columns, false, missesLeft) &&  // bottom: finder
                      EdgeMissesWithin(image, q[2], q[1], rows, true, missesLeft) &&      // right: timing
                      EdgeMissesWithin(image, q[3], q[0], rows, false, missesLeft);       // left: finder
  return within ? kOk : kAttemptFailed;
}

Status SampleRegion(const Quadrilateral& region, int rows, int columns, const ScImage& image,
                    std::uint8_t* output) {
  if (rows < 3 || columns < 3) return kAttemptFailed;
  const auto q = InsetCorners(region, columns, rows);
  // Each data row is sampled along a straight line between matching points on the left and right
  // edges. Rows 0 and rows - 1 and the edge columns are skipped, so only interior modules are
  // read.
  const Point leftStep = (q[3] - q[0]) / static_cast<double>(rows - 1);
  const Point rightStep = (q[2] - q[1]) / static_cast<double>(rows - 1);
  int dark = 0;
  for (int i = 1; i <= rows - 2; ++i) {
    const Point left = q[0] + static_cast<double>(i) * leftStep;
    const Point right = q[1] + static_cast<double>(i) * rightStep;
    const Point step = (right - left) / static_cast<double>(columns - 1);
    for (int j = 1; j <= columns - 2; ++j) {
      const bool isDark = SampleIsDark(image, left + static_cast<double>(j) * step);
      *output++ = isDark ? 1 : 0;
      dark += isDark ? 1 : 0;
    }
  }
  const int modules = (rows - 2) * (columns - 2);
  // A 10 x 10 region has 64 data modules, giving a minimum of 9, so 8 dark modules fail the test.
  const int minimum = modules / 7;
  return dark < minimum || modules - dark < minimum ? kAttemptFailed : kOk;
}

Status CheckSymbolBorder(const Quadrilateral& outline, const SymbolSize& size,
                         const ScImage& image) {
  if (size.borderCheck == BorderCheckKind::WholeOutline) {
    return BorderCheck(outline, size.rows, size.columns, image);
  }
  for (int a = 0; a < size.regionGridRows; ++a) {
    for (int b = 0; b < size.regionGridColumns; ++b) {
      const Quadrilateral region =
          RegionCorners(outline, size.regionGridRows, size.regionGridColumns, a, b);
      if (BorderCheck(region, size.regionRows(), size.regionColumns(), image) != kOk) {
        return kAttemptFailed;
      }
    }
  }
  return kOk;
}

Status SampleSymbol(const Quadrilateral& outline, const SymbolSize& size, const ScImage& image,
                    MappingMatrix& matrix) {
  const int dataRows = size.regionRows() - 2;
  const int dataColumns = size.regionColumns() - 2;
  // The matrix is rebuilt at this size's dimensions, whatever it held on entry.
  matrix = MappingMatrix(size.mappingRows(), size.mappingColumns());
  std::vector<std::uint8_t> block(static_cast<std::size_t>(dataRows) *
                                  static_cast<std::size_t>(dataColumns));
  for (int a = 0; a < size.regionGridRows; ++a) {
    for (int b = 0; b < size.regionGridColumns; ++b) {
      const Quadrilateral region =
          RegionCorners(outline, size.regionGridRows, size.regionGridColumns, a, b);
      if (SampleRegion(region, size.regionRows(), size.regionColumns(), image, block.data()) !=
          kOk) {
        return kAttemptFailed;
      }
      for (int r = 0; r < dataRows; ++r) {
        for (int c = 0; c < dataColumns; ++c) {
          // Region (a, b) lands at row a * dataRows and column b * dataColumns. In a 32 x 32
          // symbol, region (1, 1) fills rows 14 to 27 and columns 14 to 27.
          matrix.at(a * dataRows + r, b * dataColumns + c) =
              block[static_cast<std::size_t>(r * dataColumns + c)];
        }
      }
    }
  }
  return kOk;
}

}  // namespace dmreader

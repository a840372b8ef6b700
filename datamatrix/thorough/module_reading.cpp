/*
 * Turns an outline and a symbol size into a decoded symbol. ProjectiveGrid maps the unit square
 * onto the outline, and ModuleLevel averages picture samples around each module centre through it.
 * DecodeOutline reads every module's level and fits planes of dark and light levels from the solid
 * L and the surrounding quiet zone. DecodeLevels then calls each data module dark or light, fills
 * a MappingMatrix and passes it to DecodeSampledSymbol. Three threshold rules are tried on the raw
 * levels first, then on levels sharpened by three amounts, and the context is reset before each
 * attempt.
 */
#include "thorough/module_reading.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decode/mapping_matrix.h"
#include "decode/symbol_decoder.h"

namespace dmreader::thorough {
namespace {

// Least-squares plane level = a + b * row + c * column through (row, column, level) triples.
struct Plane {
  double a = 0, b = 0, c = 0;
  double At(double row, double column) const { return a + b * row + c * column; }
};

// Builds the 3x4 augmented normal equations: s[i][j] sums basis products and column 3 sums basis
// times level, so s[0][0] is the sample count and s[0][3] the sum of levels.
Plane FitPlane(const std::vector<std::array<double, 3>>& samples) {
  double s[3][4] = {};
  for (const auto& [row, column, level] : samples) {
    const double basis[3] = {1, row, column};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) s[i][j] += basis[i] * basis[j];
      s[i][3] += basis[i] * level;
    }
  }
  // Gaussian elimination with partial pivoting; a degenerate set falls back to its mean.
  for (int col = 0; col < 3; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 3; ++r) {
      if (std::fabs(s[r][col]) > std::fabs(s[pivot][col])) pivot = r;
    }
    if (std::fabs(s[pivot][col]) < 1e-9) return {samples.empty() ? 128.0 : s[0][3] / std::max(1.0, s[0][0]), 0, 0};
    std::swap(s[col], s[pivot]);
    // Clears the pivot column from every other row, not only the rows below, so the matrix ends
    // diagonal and no back substitution is needed.
    for (int r = 0; r < 3; ++r) {
      if (r == col) continue;
      const double factor = s[r][col] / s[col][col];
      for (int k = col; k < 4; ++k) s[r][k] -= factor * s[col][k];
    }
  }
  // Each row now holds only its diagonal term, so each coefficient is that row's right side over
  // its diagonal.
  return {s[0][3] / s[0][0], s[1][3] / s[1][1], s[2][3] / s[2][2]};
}

enum class Threshold { kBlend, kLocalMean, kFittedLevels };

// Module levels with blur partly undone: each moves away from the mean of its four neighbours.
std::vector<double> Sharpened(const std::vector<double>& level, int rows, int columns, double amount) {
  std::vector<double> sharp(level.size());
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const auto index = static_cast<std::size_t>(i) * columns + j;
      double sum = 0;
      int count = 0;
      for (const auto& [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        if (i + di < 0 || i + di >= rows || j + dj < 0 || j + dj >= columns) continue;
        sum += level[static_cast<std::size_t>(i + di) * columns + j + dj];
        ++count;
      }
      // For example, level 100 whose neighbours average 150, with amount 1, becomes 100 + (100 -
      // 150) = 50. Edge modules average only the neighbours inside the symbol.
      sharp[index] = level[index] + amount * (level[index] - sum / count);
    }
  }
  return sharp;
}

// Decides every module's colour under one threshold rule and decodes the result.
bool DecodeLevels(const std::vector<double>& level, const Plane& dark, const Plane& light,
                  const SymbolSize& size, Threshold rule, DecodeContext& context) {
  const int rows = size.rows;
  const int columns = size.columns;
  const int regionRows = size.regionRows();
  const int regionColumns = size.regionColumns();
  // The mapping matrix holds only data modules: each region's finder and timing rows and columns
  // are dropped.
  MappingMatrix matrix(size.mappingRows(), size.mappingColumns());
  int darkCount = 0;
  for (int i = 0; i < rows; ++i) {
    const int li = i % regionRows;
    // Rows 0 and regionRows - 1 of every region are its border, not data.
    if (li == 0 || li == regionRows - 1) continue;
    for (int j = 0; j < columns; ++j) {
      const int lj = j % regionColumns;
      if (lj == 0 || lj == regionColumns - 1) continue;
      double mean = 0;
      int count = 0;
      // The local mean covers up to 5x5 modules, clipped at the symbol's sides, and includes
      // border modules.
      for (int y = std::max(0, i - 2); y <= std::min(rows - 1, i + 2); ++y) {
        for (int x = std::max(0, j - 2); x <= std::min(columns - 1, j + 2); ++x) {
          mean += level[static_cast<std::size_t>(y) * columns + x];
          ++count;
        }
      }
      mean /= count;
      const double fitted = (dark.At(i, j) + light.At(i, j)) / 2;
      const double threshold = rule == Threshold::kLocalMean      ? mean
                               : rule == Threshold::kFittedLevels ? fitted
                                                                   : (mean + fitted) / 2;
      const bool isDark = level[static_cast<std::size_t>(i) * columns + j] < threshold;
      darkCount += isDark;
      // Packs the data modules: with regionRows 8, row 9 has li 1 in region 1 and lands on mapping
      // row 1 * 6 + 0 = 6.
      matrix.at((i / regionRows) * (regionRows - 2) + li - 1,
                (j / regionColumns) * (regionColumns - 2) + lj - 1) = isDark ? 1 : 0;
    }
  }
  // As for any symbol: a seventh of the data modules of each colour at least.
  const int modules = static_cast<int>(matrix.size());
  // With 100 data modules, fewer than 14 dark or fewer than 14 light rejects the reading before
  // decoding.
  if (darkCount < modules / 7 || modules - darkCount < modules / 7) return false;
  return DecodeSampledSymbol(matrix, size, context) == kOk;
}

}  // namespace

bool DecodeOutline(const GreyPicture& picture, const Outline& outline, const SymbolSize& size,
                   DecodeContext& context) {
  const int rows = size.rows;
  const int columns = size.columns;
  const ProjectiveGrid grid(outline);
  std::vector<double> level(static_cast<std::size_t>(rows) * columns);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      level[static_cast<std::size_t>(i) * columns + j] = ModuleLevel(picture, grid, i, j, rows, columns);
    }
  }
  // Dark level from the solid edges, light level from the quiet zone along all four sides.
  std::vector<std::array<double, 3>> darkSamples;
  std::vector<std::array<double, 3>> lightSamples;
  for (int i = 0; i < rows; ++i) {
    // The left column (column 0) and the bottom row (rows - 1) form the solid L. Module (rows - 1,
    // 0) lies on both, so it is sampled twice.
    darkSamples.push_back({static_cast<double>(i), 0.0, level[static_cast<std::size_t>(i) * columns]});
    // Columns -1 and `columns` and rows -1 and `rows` lie one module outside the symbol, in the
    // quiet zone.
    lightSamples.push_back({static_cast<double>(i), -1.0, ModuleLevel(picture, grid, i, -1, rows, columns)});
    lightSamples.push_back({static_cast<double>(i), static_cast<double>(columns),
                            ModuleLevel(picture, grid, i, columns, rows, columns)});
  }
  for (int j = 0; j < columns; ++j) {
    darkSamples.push_back({static_cast<double>(rows - 1), static_cast<double>(j),
                           level[static_cast<std::size_t>(rows - 1) * columns + j]});
    lightSamples.push_back({-1.0, static_cast<double>(j), ModuleLevel(picture, grid, -1, j, rows, columns)});
    lightSamples.push_back({static_cast<double>(rows), static_cast<double>(j),
                            ModuleLevel(picture, grid, rows, j, rows, columns)});
  }
  const Plane dark = FitPlane(darkSamples);
  const Plane light = FitPlane(lightSamples);
  // Up to 12 decodes in all: three rules on the raw levels, then three on each of three
  // sharpenings.
  for (const Threshold rule : {Threshold::kBlend, Threshold::kLocalMean, Threshold::kFittedLevels}) {
    // A fresh context each time, so a failed attempt leaves nothing behind for the next one.
    context = DecodeContext{};
    if (DecodeLevels(level, dark, light, size, rule, context)) return true;
  }
  for (const double amount : {0.5, 1.0, 2.0}) {
    const std::vector<double> sharp = Sharpened(level, rows, columns, amount);
    for (const Threshold rule : {Threshold::kBlend, Threshold::kLocalMean, Threshold::kFittedLevels}) {
      context = DecodeContext{};
      if (DecodeLevels(sharp, dark, light, size, rule, context)) return true;
    }
  }
  return false;
}

ProjectiveGrid::ProjectiveGrid(const Outline& o) {
  const double sx = o[0].x - o[1].x + o[2].x - o[3].x;
  const double sy = o[0].y - o[1].y + o[2].y - o[3].y;
  const double dx1 = o[1].x - o[2].x, dx2 = o[3].x - o[2].x;
  const double dy1 = o[1].y - o[2].y, dy2 = o[3].y - o[2].y;
  const double denominator = dx1 * dy2 - dx2 * dy1;
  // Parallel opposite sides make the mapping affine; a zero denominator also falls back to it
  // rather than dividing.
  if (std::fabs(denominator) < 1e-12) {
    g_ = h_ = 0;
  } else {
    g_ = (sx * dy2 - dx2 * sy) / denominator;
    h_ = (dx1 * sy - sx * dy1) / denominator;
  }
  // The mapping sends (0, 0) to o[0], (1, 0) to o[1], (1, 1) to o[2] and (0, 1) to o[3].
  a_ = o[1].x - o[0].x + g_ * o[1].x;
  b_ = o[3].x - o[0].x + h_ * o[3].x;
  c_ = o[0].x;
  d_ = o[1].y - o[0].y + g_ * o[1].y;
  e_ = o[3].y - o[0].y + h_ * o[3].y;
  f_ = o[0].y;
}

Point ProjectiveGrid::At(double u, double v) const {
  // Near the outline's horizon line the denominator nears 0 and the point runs off to infinity;
  // any point that far (or NaN, from a degenerate outline) is off every picture, so it is held at
  // a finite distance that Sample reads as the nearest edge.
  constexpr double kSmallest = 1e-9;
  constexpr double kFarthest = 1e9;
  double w = g_ * u + h_ * v + 1;
  // A NaN fails this test too and is replaced by ±kSmallest according to its sign bit.
  if (!(std::fabs(w) >= kSmallest)) w = std::signbit(w) ? -kSmallest : kSmallest;
  auto held = [](double value) { return value >= -kFarthest ? (value <= kFarthest ? value : kFarthest) : -kFarthest; };
  return {held((a_ * u + b_ * v + c_) / w), held((d_ * u + e_ * v + f_) / w)};
}

double ModuleLevel(const GreyPicture& picture, const ProjectiveGrid& grid, double row, double column,
                   int rows, int columns) {
  // For example, columns 10 and column 3 put the centre at u = 0.35 and the side samples at 0.325
  // and 0.375, a quarter module either way.
  const double u = (column + 0.5) / columns;
  const double v = (row + 0.5) / rows;
  const double du = 0.25 / columns;
  const double dv = 0.25 / rows;
  double sum = 0;
  // Centre plus four points a quarter module away along each axis; rows or columns of -1, or equal
  // to the size, fall outside the unit square and read the quiet zone.
  for (const auto& [ou, ov] : {std::pair{0.0, 0.0}, {du, 0.0}, {-du, 0.0}, {0.0, dv}, {0.0, -dv}}) {
    const Point p = grid.At(u + ou, v + ov);
    sum += picture.Sample(p.x, p.y);
  }
  return sum / 5;
}

}  // namespace dmreader::thorough

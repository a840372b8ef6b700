#include "thorough/grid_reader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decode/size_table.h"

namespace dmreader::thorough {
namespace {

// Fewer pixels per module than this cannot be sampled, even with averaging.
constexpr double kMinimumPitch = 1.5;
// Border shares needed to refine an outline, to go on refining it, and to decode it.
constexpr double kSolidShareToRefine = 0.7;
constexpr double kShareAfterCoarseSteps = 0.5;
constexpr double kShareToDecode = 0.75;
// Most size and turn hypotheses refined per quadrilateral.
constexpr std::size_t kMostRefined = 8;
// The smallest symbol side has 8 modules, so 7 changes; blur and a corner off the edge lose some,
// while a printed stroke seldom shows more than three.
constexpr int kFewestTimingChanges = 4;
// Outlines at least this long on each side also have their timing changes counted in means of
// kCoarseStride pixels.
constexpr double kCoarseLength = 80;
constexpr int kCoarseStride = 4;
// Along a timing edge a change counts once the level has left its local mean by this share of the
// solid edges' contrast: alternating modules exceed it even when blurred, paper grain and print
// noise along a plain stroke edge do not.
constexpr double kTimingBandOfContrast = 0.05;

double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Hypothesis {
  double timingShare;
  int turn;
  const SymbolSize* size;
};

// A quick look for the solid L before any size is tried: just inside the two finder sides the
// picture must be darker than just outside them at nearly every point. Returns the mean step
// from inside to outside, or 0 where there is no L. Most printed marks that pass the outline
// filters fail here for every corner turn.
double SolidCornerContrast(const GreyPicture& picture, const Outline& outline) {
  const ProjectiveGrid grid(outline);
  const double across = std::max(Distance(outline[0], outline[1]), 1.0);
  const double down = std::max(Distance(outline[0], outline[3]), 1.0);
  constexpr int kPoints = 12;
  int darker = 0;
  double sum = 0;
  for (int k = 0; k < kPoints; ++k) {
    const double t = (k + 0.5) / kPoints;
    // Left side (u = 0) and bottom side (v = 1): one pixel inside, one and a half outside.
    const Point leftIn = grid.At(1.0 / across, t);
    const Point leftOut = grid.At(-1.5 / across, t);
    const Point bottomIn = grid.At(t, 1 - 1.0 / down);
    const Point bottomOut = grid.At(t, 1 + 1.5 / down);
    const double left = picture.Sample(leftOut.x, leftOut.y) - picture.Sample(leftIn.x, leftIn.y);
    const double bottom = picture.Sample(bottomOut.x, bottomOut.y) - picture.Sample(bottomIn.x, bottomIn.y);
    darker += (left > 4) + (bottom > 4);
    sum += left + bottom;
  }
  return darker >= 2 * kPoints * 2 / 3 ? sum / (2 * kPoints) : 0;
}

// Changes between dark and light along a timing side, read one pixel inside it every pixel: an
// alternating edge of N modules shows about N - 1, a printed stroke a handful. Each level is taken
// against the mean of the 9 pixels around it, so uneven light does not count, and a change counts
// only once the level has crossed that mean by a fifth of the typical deviation and by a twentieth of
// the L's `contrast`, so noise does not: along a plain stroke edge the typical deviation is the
// noise itself, and paper grain alone would count as dozens of changes.
int TimingChanges(const GreyPicture& picture, const ProjectiveGrid& grid, Point from, Point to, double length,
                  double contrast, int stride) {
  const int steps = std::max(2, static_cast<int>(length) / stride);
  std::vector<double> levels(static_cast<std::size_t>(steps));
  for (int k = 0; k < steps; ++k) {
    double sum = 0;
    for (int s = 0; s < stride; ++s) {
      const double t = (k * stride + s + 0.5) / (steps * stride);
      const Point p = grid.At(from.x + t * (to.x - from.x), from.y + t * (to.y - from.y));
      sum += picture.Sample(p.x, p.y);
    }
    levels[static_cast<std::size_t>(k)] = sum / stride;
  }
  std::vector<double> deviation(levels.size());
  double spread = 0;
  for (int k = 0; k < steps; ++k) {
    double sum = 0;
    int count = 0;
    for (int j = std::max(0, k - 4); j <= std::min(steps - 1, k + 4); ++j, ++count) sum += levels[static_cast<std::size_t>(j)];
    deviation[static_cast<std::size_t>(k)] = levels[static_cast<std::size_t>(k)] - sum / count;
    spread += std::fabs(deviation[static_cast<std::size_t>(k)]);
  }
  const double band = std::max({1.0, 0.2 * spread / steps, kTimingBandOfContrast * contrast});
  int changes = 0;
  int state = 0;  // -1 dark, 1 light, 0 not yet known
  for (const double d : deviation) {
    const int now = d < -band ? -1 : d > band ? 1 : 0;
    if (now != 0 && now != state) {
      changes += state != 0;
      state = now;
    }
  }
  return changes;
}

// Whether a symbol of `modules` along a timing side fits `changes` counted there. Blur, uneven
// light and a cut-off corner that leaves the outline off the edge lose changes, noise adds a few,
// so only sizes far from the count are ruled out; a printed stroke with its handful of changes
// still rules out all but the smallest sizes.
bool FitsChanges(int modules, int changes) {
  const double expected = changes + 1;
  return modules >= 0.6 * expected - 2 && modules <= 2.5 * expected + 4;
}

Outline Turned(const std::array<Point, 4>& clockwise, int turn) {
  return {clockwise[turn % 4], clockwise[(turn + 1) % 4], clockwise[(turn + 2) % 4], clockwise[(turn + 3) % 4]};
}

// The looks at one corner turn before any size is tried.
struct QuickLook {
  bool passed = false;
  std::pair<int, int> fine;    // timing changes along the top and right sides, every pixel
  std::pair<int, int> coarse;  // the same in means of kCoarseStride pixels on a large outline
  double across = 0;           // mean length of the top and bottom sides
  double down = 0;             // mean length of the left and right sides
};

QuickLook LookAt(const GreyPicture& picture, const Outline& outline) {
  QuickLook look;
  const double contrast = SolidCornerContrast(picture, outline);
  if (contrast <= 0) return look;
  look.across = (Distance(outline[0], outline[1]) + Distance(outline[3], outline[2])) / 2;
  look.down = (Distance(outline[0], outline[3]) + Distance(outline[1], outline[2])) / 2;
  const ProjectiveGrid grid(outline);
  const double insetDown = 1.0 / std::max(look.down, 1.0);
  const double insetAcross = 1.0 / std::max(look.across, 1.0);
  // Counted every pixel, and on a large outline also in means of kCoarseStride pixels, which
  // large modules keep and noise along their long plain stretches does not.
  auto changes = [&](int stride) {
    return std::pair{TimingChanges(picture, grid, {0, insetDown}, {1, insetDown}, look.across, contrast, stride),
                     TimingChanges(picture, grid, {1 - insetAcross, 0}, {1 - insetAcross, 1}, look.down, contrast,
                                   stride)};
  };
  look.fine = changes(1);
  look.coarse = std::min(look.across, look.down) >= kCoarseLength ? changes(kCoarseStride) : look.fine;
  look.passed = std::max(std::min(look.fine.first, look.fine.second), std::min(look.coarse.first, look.coarse.second)) >=
                kFewestTimingChanges;
  return look;
}

}  // namespace

bool MayBeSymbol(const GreyPicture& picture, const std::array<Point, 4>& clockwise) {
  for (int turn = 0; turn < 4; ++turn) {
    if (LookAt(picture, Turned(clockwise, turn)).passed) return true;
  }
  return false;
}

BorderFit FitBorder(const GreyPicture& picture, const Outline& outline, int rows, int columns) {
  const ProjectiveGrid grid(outline);
  auto at = [&](int i, int j) { return ModuleLevel(picture, grid, i, j, rows, columns); };
  // The solid edges: each module against the quiet zone just outside it.
  std::vector<double> solidSteps;
  for (int i = 0; i < rows; ++i) solidSteps.push_back(at(i, -1) - at(i, 0));
  for (int j = 1; j < columns; ++j) solidSteps.push_back(at(rows, j) - at(rows - 1, j));
  // The timing edges, walked from the solid corner at each end: every module against the mean of
  // its two neighbours along the edge, signed so that the expected colour gives a positive step.
  std::vector<double> edge;
  std::vector<double> timingSteps;
  auto walk = [&](bool dark0) {
    for (std::size_t k = 1; k + 1 < edge.size(); ++k) {
      const double step = edge[k] - (edge[k - 1] + edge[k + 1]) / 2;
      timingSteps.push_back((k % 2 == 0) == dark0 ? -step : step);
    }
  };
  edge.clear();
  for (int j = 0; j < columns; ++j) edge.push_back(at(0, j));
  for (int i = 1; i < rows; ++i) edge.push_back(at(i, columns - 1));
  walk(true);
  BorderFit fit;
  double solid = 0;
  for (const double step : solidSteps) solid += step;
  fit.contrast = solid / static_cast<double>(solidSteps.size());
  if (fit.contrast < 8) return fit;
  // Alternating modules keep only part of the contrast under blur; their steps count double in
  // the score since they alone tell the module pitch.
  const double margin = 0.2 * fit.contrast;
  int solidMatched = 0;
  for (const double step : solidSteps) {
    solidMatched += step > margin;
    fit.score += step;
  }
  int timingMatched = 0;
  for (const double step : timingSteps) {
    timingMatched += step > 0.5 * margin;
    fit.score += 2 * step;
  }
  fit.solidShare = static_cast<double>(solidMatched) / static_cast<double>(solidSteps.size());
  fit.timingShare = static_cast<double>(timingMatched) / static_cast<double>(timingSteps.size());
  fit.matchedShare = std::min(fit.solidShare, fit.timingShare);
  return fit;
}

Outline RefineOutline(const GreyPicture& picture, Outline outline, int rows, int columns) {
  const double pitch = (Distance(outline[0], outline[1]) / columns + Distance(outline[0], outline[3]) / rows) / 2;
  double best = FitBorder(picture, outline, rows, columns).score;
  for (double step = pitch / 2; step >= pitch / 8; step /= 2) {
    // After the coarse steps the border has to look like one: most printed marks stop here.
    if (step < pitch / 2 && FitBorder(picture, outline, rows, columns).matchedShare < kShareAfterCoarseSteps) break;
    // The coarse step gets a few rounds only: a true outline is within a module of the symbol.
    const int rounds = step == pitch / 2 ? 3 : 6;
    for (int round = 0; round < rounds; ++round) {
      bool moved = false;
      for (Point& corner : outline) {
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const Point before = corner;
          corner.x += dx * step;
          corner.y += dy * step;
          const double score = FitBorder(picture, outline, rows, columns).score;
          if (score > best) {
            best = score;
            moved = true;
          } else {
            corner = before;
          }
        }
      }
      if (!moved) break;
    }
  }
  return outline;
}

bool ReadQuadrilateral(const GreyPicture& picture, const std::array<Point, 4>& clockwise,
                       DecodeContext& context, Outline& found, bool* symbolShaped) {
  if (symbolShaped != nullptr) *symbolShaped = false;
  // Corners are pixel positions, so anything not finite or far off the picture is no outline; the
  // lengths taken from it below become integer step counts.
  const double reach = 4.0 * (static_cast<double>(picture.width()) + picture.height());
  for (const Point& corner : clockwise) {
    if (!(std::fabs(corner.x) <= reach && std::fabs(corner.y) <= reach)) return false;
  }
  std::vector<Hypothesis> hypotheses;
  // The extension sizes are refined after the others, with their own share, so that they never
  // take the place of a size read before they were added.
  std::vector<Hypothesis> extensionHypotheses;
  for (int turn = 0; turn < 4; ++turn) {
    const Outline outline = Turned(clockwise, turn);
    const QuickLook look = LookAt(picture, outline);
    if (!look.passed) continue;
    if (symbolShaped != nullptr) *symbolShaped = true;
    const auto [topChanges, rightChanges] = look.fine;
    const auto [topCoarse, rightCoarse] = look.coarse;
    const double across = look.across;
    const double down = look.down;
    for (const SymbolSize& size : SymbolSizes()) {
      if (!(FitsChanges(size.columns, topChanges) && FitsChanges(size.rows, rightChanges)) &&
          !(FitsChanges(size.columns, topCoarse) && FitsChanges(size.rows, rightCoarse))) {
        continue;
      }
      const double pitchAcross = across / size.columns;
      const double pitchDown = down / size.rows;
      if (std::min(pitchAcross, pitchDown) < kMinimumPitch) continue;
      if (pitchAcross > 1.5 * pitchDown || pitchDown > 1.5 * pitchAcross) continue;
      // A corner cut off by light modules can leave the far timing modules off the grid until the
      // outline is refined, so the solid edges decide which hypotheses are refined, the timing
      // edges their order.
      const BorderFit fit = FitBorder(picture, outline, size.rows, size.columns);
      if (fit.solidShare >= kSolidShareToRefine) {
        (size.rectangularExtension ? extensionHypotheses : hypotheses).push_back({fit.timingShare, turn, &size});
      }
    }
  }
  for (std::vector<Hypothesis>* list : {&hypotheses, &extensionHypotheses}) {
    std::stable_sort(list->begin(), list->end(),
                     [](const Hypothesis& a, const Hypothesis& b) { return a.timingShare > b.timingShare; });
    if (list->size() > kMostRefined) list->resize(kMostRefined);
  }
  hypotheses.insert(hypotheses.end(), extensionHypotheses.begin(), extensionHypotheses.end());
  for (const Hypothesis& hypothesis : hypotheses) {
    const SymbolSize& size = *hypothesis.size;
    const Outline refined = RefineOutline(picture, Turned(clockwise, hypothesis.turn), size.rows, size.columns);
    if (FitBorder(picture, refined, size.rows, size.columns).matchedShare < kShareToDecode) continue;
    if (DecodeOutline(picture, refined, size, context)) {
      found = refined;
      return true;
    }
  }
  return false;
}

}  // namespace dmreader::thorough

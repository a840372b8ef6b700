#include "zone_line.h"

#include <algorithm>
#include <cmath>

namespace wexa::adapters {

namespace {

struct InkBlob {
  int left, top, right, bottom;  // inclusive
  int pixels = 0;
  int label = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  double fill() const { return static_cast<double>(pixels) / (static_cast<double>(width()) * height()); }
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

// 8-connected groups of black pixels; labels holds each pixel's group, -1 for white.
std::vector<InkBlob> LabelInk(const BilevelPage& zone, std::vector<int>& labels) {
  const int w = zone.width, h = zone.height;
  labels.assign(static_cast<std::size_t>(w) * h, -1);
  std::vector<InkBlob> blobs;
  std::vector<int> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto at = static_cast<std::size_t>(y) * w + x;
      if (labels[at] != -1 || !zone.IsBlack(x, y)) continue;
      InkBlob blob{x, y, x, y, 0, static_cast<int>(blobs.size())};
      labels[at] = blob.label;
      stack.push_back(static_cast<int>(at));
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int px = p % w, py = p / w;
        ++blob.pixels;
        blob.left = std::min(blob.left, px), blob.right = std::max(blob.right, px);
        blob.top = std::min(blob.top, py), blob.bottom = std::max(blob.bottom, py);
        for (int ny = std::max(0, py - 1); ny <= std::min(h - 1, py + 1); ++ny)
          for (int nx = std::max(0, px - 1); nx <= std::min(w - 1, px + 1); ++nx) {
            const auto n = static_cast<std::size_t>(ny) * w + nx;
            if (labels[n] == -1 && zone.IsBlack(nx, ny)) {
              labels[n] = blob.label;
              stack.push_back(static_cast<int>(n));
            }
          }
      }
      blobs.push_back(blob);
    }
  return blobs;
}

// True when a square of `side` pixels lies wholly in ink somewhere: print strokes are far thinner
// than a third of the text height, a blot of ink or toner is not.
bool HoldsSolidSquare(const BilevelPage& zone, int side) {
  const int w = zone.width, h = zone.height;
  if (side < 2 || side > w || side > h) return false;
  // Inked pixels in the rectangle from the origin to (x, y), exclusive.
  std::vector<int> sums(static_cast<std::size_t>(w + 1) * (h + 1), 0);
  const auto at = [&](int x, int y) -> int& { return sums[static_cast<std::size_t>(y) * (w + 1) + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) at(x + 1, y + 1) = zone.IsBlack(x, y) + at(x, y + 1) + at(x + 1, y) - at(x, y);
  const int full = side * side;
  for (int y = side; y <= h; ++y)
    for (int x = side; x <= w; ++x)
      if (at(x, y) - at(x - side, y) - at(x, y - side) + at(x - side, y - side) == full) return true;
  return false;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Least-squares slope of the digits' bottoms; digits stand on the baseline and have no descenders.
double BaselineSlope(const std::vector<InkBlob>& glyphs, double textHeight) {
  std::vector<std::pair<double, double>> points;
  for (const auto& g : glyphs)
    if (g.height() > 0.8 * textHeight && g.height() < 1.2 * textHeight) points.emplace_back(g.centreX(), g.bottom);
  if (points.size() < 4) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) sx += x, sy += y, sxx += x * x, sxy += x * y;
  const double n = static_cast<double>(points.size()), spread = n * sxx - sx * sx;
  if (spread <= 0) return 0;
  // Skews beyond a degree are not a sheet lying askew but misfound digits: leave them alone.
  return std::clamp((n * sxy - sx * sy) / spread, -0.0175, 0.0175);
}

}  // namespace

ZoneLine FindZoneLine(const BilevelPage& zone) {
  ZoneLine line;
  std::vector<int> labels;
  auto blobs = LabelInk(zone, labels);

  // Character-sized ink gives the height of the print.
  std::vector<double> heights, centres;
  for (const auto& b : blobs)
    if (b.height() >= 10 && b.height() <= 0.9 * zone.height && b.width() <= 3 * b.height() && b.fill() >= 0.15)
      heights.push_back(b.height()), centres.push_back(b.centreY());
  if (heights.empty()) return line;
  const double textHeight = Median(heights);
  const double lineCentre = Median(centres);

  std::vector<InkBlob> kept;
  for (const auto& b : blobs) {
    const double w = b.width(), h = b.height(), big = std::max(w, h);
    const bool dashLike = w >= 1.5 * h && w >= 0.25 * textHeight && h <= 0.35 * textHeight &&
                          std::abs(b.centreY() - lineCentre) <= 0.3 * textHeight;
    if ((big < 0.45 * textHeight && !dashLike) || b.pixels < 0.01 * textHeight * textHeight) {
      ++line.specksRemoved;
      continue;
    }
    const bool rule = (w > 2.5 * textHeight && h < 0.35 * textHeight) || (h > 1.4 * textHeight && w < 0.35 * textHeight) ||
                      ((h > 1.4 * textHeight || w > 4 * textHeight) && b.fill() < 0.25);
    if (rule) {
      ++line.rulesRemoved;
      continue;
    }
    // Ink of another line reaching into the zone.
    if (b.bottom < lineCentre - 0.6 * textHeight || b.top > lineCentre + 0.6 * textHeight) continue;
    kept.push_back(b);
  }
  if (kept.empty()) return line;
  line.inkBlot = HoldsSolidSquare(zone, static_cast<int>(std::lround(0.35 * textHeight)));

  line.textHeight = static_cast<int>(std::lround(textHeight));
  line.slope = BaselineSlope(kept, textHeight);
  const int margin = std::max(4, line.textHeight / 2);
  int left = zone.width, right = 0;
  double top = zone.height, bottom = 0;
  const double pivot = zone.width / 2.0;
  const auto straightY = [&](int x, int y) { return y - line.slope * (x - pivot); };
  for (const auto& b : kept) {
    left = std::min(left, b.left), right = std::max(right, b.right);
    for (int x : {b.left, b.right}) {
      top = std::min(top, straightY(x, b.top));
      bottom = std::max(bottom, straightY(x, b.bottom));
    }
  }
  const int originX = left - margin, originY = static_cast<int>(std::floor(top)) - margin;
  line.picture = BilevelPage(right - left + 1 + 2 * margin, static_cast<int>(std::ceil(bottom - top)) + 1 + 2 * margin,
                             zone.dpi);
  std::vector<bool> keep(blobs.size(), false);
  for (const auto& b : kept) keep[static_cast<std::size_t>(b.label)] = true;
  for (const auto& b : kept)
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) {
        const int label = labels[static_cast<std::size_t>(y) * zone.width + x];
        if (label < 0 || !keep[static_cast<std::size_t>(label)]) continue;
        const int ty = static_cast<int>(std::lround(straightY(x, y))) - originY;
        if (ty >= 0 && ty < line.picture.height) line.picture.SetBlack(x - originX, ty, true);
      }

  // Columns of the characters, and the blanks between the identifier's parts. Digits have one
  // advance in every face, a blank is half an advance (one in monospaced faces) more, and the dash
  // sits closer to its neighbours: so the centres of neighbouring characters lie about one advance
  // apart within a part and 1.5 to 2 advances apart across a blank.
  std::sort(kept.begin(), kept.end(), [](const InkBlob& a, const InkBlob& b) { return a.left < b.left; });
  for (const auto& b : kept) {
    if (!line.glyphs.empty() && b.left - originX <= line.glyphs.back().right) {
      line.glyphs.back().right = std::max(line.glyphs.back().right, b.right - originX);
      line.glyphs.back().height = std::max(line.glyphs.back().height, b.height());
    } else {
      line.glyphs.push_back({b.left - originX, b.right - originX, b.height()});
    }
  }
  if (line.glyphs.size() >= 3) {
    std::vector<double> distances;
    for (std::size_t i = 0; i + 1 < line.glyphs.size(); ++i)
      distances.push_back(line.glyphs[i + 1].centre() - line.glyphs[i].centre());
    const double advance = Median(distances);
    for (std::size_t i = 0; i < distances.size(); ++i) {
      if (distances[i] >= 1.3 * advance) line.blankAfter.push_back(i);
      else if (distances[i] > 1.15 * advance) line.unclearGapAfter.push_back(i);
    }
  }
  return line;
}

}  // namespace wexa::adapters

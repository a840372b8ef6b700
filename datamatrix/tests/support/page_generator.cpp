#include "support/page_generator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace dmreader::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Strokes of a glyph in a cell of 4 x 6 units: (x0, y0, x1, y1).
struct Stroke {
  int x0, y0, x1, y1;
};

// A handful of letter skeletons; enough variety for runs, bowls, diagonals and holes.
const std::vector<std::vector<Stroke>>& GlyphShapes() {
  static const std::vector<std::vector<Stroke>> shapes = {
      {{0, 0, 0, 6}, {0, 6, 4, 6}},                                 // L
      {{0, 0, 4, 0}, {2, 0, 2, 6}},                                 // T
      {{0, 0, 0, 6}, {4, 0, 4, 6}, {0, 3, 4, 3}},                   // H
      {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}},     // O
      {{0, 6, 2, 0}, {2, 0, 4, 6}, {1, 3, 3, 3}},                   // A
      {{0, 0, 0, 6}, {0, 0, 4, 0}, {0, 3, 3, 3}, {0, 6, 4, 6}},     // E
      {{0, 0, 4, 6}, {4, 0, 0, 6}},                                 // X
      {{0, 2, 0, 6}, {0, 2, 4, 2}, {4, 2, 4, 6}},                   // n
      {{2, 0, 2, 6}},                                               // l
      {{0, 0, 0, 6}, {0, 0, 3, 0}, {3, 0, 3, 3}, {3, 3, 0, 3}},     // P
  };
  return shapes;
}

void DrawLine(Picture& page, double x0, double y0, double x1, double y1, double thickness,
              std::uint8_t ink) {
  const double length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int steps = std::max(1, static_cast<int>(length));
  const int half = static_cast<int>(thickness / 2);
  for (int s = 0; s <= steps; ++s) {
    const double x = x0 + (x1 - x0) * s / steps;
    const double y = y0 + (y1 - y0) * s / steps;
    page.FillRect(static_cast<std::uint32_t>(std::max(0.0, x - half)),
                  static_cast<std::uint32_t>(std::max(0.0, y - half)),
                  static_cast<std::uint32_t>(thickness), static_cast<std::uint32_t>(thickness), ink);
  }
}

// A line of glyphs starting at (x, y); returns the x after the last glyph.
void DrawTextLine(Picture& page, std::mt19937& random, std::uint32_t x, std::uint32_t y,
                  std::uint32_t endX, double unit, std::uint8_t ink) {
  const auto& shapes = GlyphShapes();
  std::uniform_int_distribution<std::size_t> pick(0, shapes.size() - 1);
  std::uniform_int_distribution<int> wordLength(2, 9);
  double at = x;
  const double advance = 5.5 * unit;
  const double thickness = std::max(2.0, unit * 0.8);
  while (at + 10 * advance < endX) {
    const int letters = wordLength(random);
    for (int i = 0; i < letters; ++i) {
      for (const Stroke& s : shapes[pick(random)]) {
        DrawLine(page, at + s.x0 * unit, y + s.y0 * unit, at + s.x1 * unit, y + s.y1 * unit,
                 thickness, ink);
      }
      at += advance;
    }
    at += advance;
  }
}

void DrawBox(Picture& page, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
             std::uint32_t thickness, std::uint8_t ink) {
  page.FillRect(x, y, w, thickness, ink);
  page.FillRect(x, y + h - thickness, w, thickness, ink);
  page.FillRect(x, y, thickness, h, ink);
  page.FillRect(x + w - thickness, y, thickness, h, ink);
}

}  // namespace

Picture MakeFormPage(std::uint32_t seed, std::uint32_t width, std::uint32_t height,
                     std::uint8_t ink) {
  Picture page(width, height, 255);
  std::mt19937 random(seed);
  const std::uint32_t margin = width / 12;
  const std::uint32_t right = width - margin;

  // Heading: glyphs about 60 pixels high, big enough to be candidates the decoder must reject.
  std::uint32_t y = height / 20;
  DrawTextLine(page, random, margin, y, right, 10.0, ink);
  y += 110;
  page.FillRect(margin, y, right - margin, 5, ink);
  y += 60;

  // Paragraph of 10-point text: glyphs about 30 pixels high, lines 50 pixels apart.
  for (int line = 0; line < 12; ++line, y += 50) DrawTextLine(page, random, margin, y, right, 5.0, ink);
  y += 40;

  // A ruled table with text in its cells.
  const std::uint32_t rows = 8;
  const std::uint32_t rowHeight = 70;
  const std::uint32_t columns[] = {margin, margin + 500, margin + 1100, margin + 1600, right};
  for (std::uint32_t r = 0; r <= rows; ++r) page.FillRect(margin, y + r * rowHeight, right - margin, 3, ink);
  for (std::uint32_t c : columns) page.FillRect(c, y, 3, rows * rowHeight + 3, ink);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c + 1 < std::size(columns); ++c) {
      DrawTextLine(page, random, columns[c] + 15, y + r * rowHeight + 20, columns[c + 1] - 10, 5.0, ink);
    }
  }
  y += rows * rowHeight + 80;

  // Boxes with a caption inside, and a column of check boxes with labels.
  for (std::uint32_t b = 0; b < 3; ++b) {
    const std::uint32_t bx = margin + b * 700;
    DrawBox(page, bx, y, 620, 260, 4, ink);
    DrawTextLine(page, random, bx + 20, y + 20, bx + 600, 5.0, ink);
  }
  y += 340;
  for (int check = 0; check < 6; ++check, y += 60) {
    DrawBox(page, margin, y, 40, 40, 3, ink);
    if (check % 2 == 0) DrawLine(page, margin + 8, y + 8, margin + 32, y + 32, 4, ink);
    DrawTextLine(page, random, margin + 70, y + 5, margin + 1200, 5.0, ink);
  }
  y += 40;

  // More paragraphs down to the foot of the page, then a closing rule and a signature box.
  while (y + 300 < height) {
    DrawTextLine(page, random, margin, y, right, 5.0, ink);
    y += 50;
  }
  page.FillRect(margin, height - 250, right - margin, 3, ink);
  DrawBox(page, right - 800, height - 220, 800, 150, 3, ink);
  return page;
}

std::array<PointXY, 4> DrawSymbol(Picture& page, const ModuleGrid& grid, double pixelsPerModule,
                                  double degrees, double centreX, double centreY,
                                  std::uint8_t ink) {
  const double angle = degrees * kPi / 180.0;
  const double cosA = std::cos(angle);
  const double sinA = std::sin(angle);
  const double halfWidth = grid.columns() * pixelsPerModule / 2.0;
  const double halfHeight = grid.rows() * pixelsPerModule / 2.0;
  const double quiet = 2 * pixelsPerModule;
  // Pixel x covers [x, x + 1) of the continuous plane, so its centre lies at x + 0.5.
  // Pixel position of symbol-space point (u, v), both measured from the symbol's centre.
  auto toPicture = [&](double u, double v) -> PointXY {
    return {centreX + u * cosA - v * sinA - 0.5, centreY + u * sinA + v * cosA - 0.5};
  };

  const double reach = std::hypot(halfWidth + quiet, halfHeight + quiet) + 2;
  const auto x0 = static_cast<std::int64_t>(std::max(0.0, centreX - reach));
  const auto y0 = static_cast<std::int64_t>(std::max(0.0, centreY - reach));
  const auto x1 = static_cast<std::int64_t>(std::min<double>(page.width() - 1, centreX + reach));
  const auto y1 = static_cast<std::int64_t>(std::min<double>(page.height() - 1, centreY + reach));
  for (std::int64_t y = y0; y <= y1; ++y) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      // Pixel centre back into symbol space.
      const double dx = x + 0.5 - centreX;
      const double dy = y + 0.5 - centreY;
      const double u = dx * cosA + dy * sinA + halfWidth;
      const double v = -dx * sinA + dy * cosA + halfHeight;
      if (u < -quiet || v < -quiet || u >= 2 * halfWidth + quiet || v >= 2 * halfHeight + quiet) {
        continue;
      }
      bool dark = false;
      if (u >= 0 && v >= 0 && u < 2 * halfWidth && v < 2 * halfHeight) {
        dark = grid.IsDark(static_cast<int>(v / pixelsPerModule), static_cast<int>(u / pixelsPerModule));
      }
      page.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), dark ? ink : 255);
    }
  }
  // Outer corners, moved half a pixel inwards to the centres of the outermost pixels.
  return {toPicture(-halfWidth + 0.5, -halfHeight + 0.5), toPicture(halfWidth - 0.5, -halfHeight + 0.5),
          toPicture(halfWidth - 0.5, halfHeight - 0.5), toPicture(-halfWidth + 0.5, halfHeight - 0.5)};
}

}  // namespace dmreader::test

/*
 * Draws synthetic form pages as grey Picture images: letter skeletons built from straight strokes,
 * ruled tables, boxes, rings, stamps, a signature and specks, all driven by one seeded mt19937 per
 * page, so the same seed gives the same page. MakeFormPage draws one layout in fixed pixel sizes
 * and a single grey ink. MakeFormInks draws a layout scaled from 300 dpi in which each pixel value
 * is an ink index, and ColourForm then turns those indices into noisy BGR colours with a xorshift
 * NoiseSource. DrawSymbol overwrites a rotated region with a module grid and its quiet zone. Every
 * helper draws from the shared generator, so the order of calls decides which glyphs and shapes
 * each part receives.
 */
#include "support/page_generator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace dmreader::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Strokes of a glyph in a cell of 4 x 6 units: (x0, y0, x1, y1).
struct Stroke {
  // Endpoints in glyph units; DrawTextLine multiplies them by its unit and adds the pen position,
  // so one unit of 5 pixels gives a glyph 20 wide and 30 high.
  int x0, y0, x1, y1;
};

// A handful of letter skeletons; enough variety for runs, bowls, diagonals and holes.
const std::vector<std::vector<Stroke>>& GlyphShapes() {
  // A function-local static, built once on first use and handed out by reference, so every caller
  // indexes the same ten shapes.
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
  // Sample count follows the longer axis, so consecutive samples are at most one pixel apart along
  // it and the stamped squares join. For example, (0,0) to (10,3) gives 10 steps and 11 squares; a
  // zero-length line still takes one step and stamps its square twice.
  const double length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int steps = std::max(1, static_cast<int>(length));
  // Truncated half width: thickness 2 gives half 1 and a square from x-1 to x+1, while thickness 3
  // also gives half 1, so odd squares lean one pixel right and down.
  const int half = static_cast<int>(thickness / 2);
  for (int s = 0; s <= steps; ++s) {
    const double x = x0 + (x1 - x0) * s / steps;
    const double y = y0 + (y1 - y0) * s / steps;
    // Coordinates left of or above the page are clamped to 0 first, because converting a negative
    // double to an unsigned integer is undefined.
    page.FillRect(static_cast<std::uint32_t>(std::max(0.0, x - half)),
                  static_cast<std::uint32_t>(std::max(0.0, y - half)),
                  static_cast<std::uint32_t>(thickness), static_cast<std::uint32_t>(thickness), ink);
  }
}

// A line of glyphs starting at (x, y); returns the x after the last glyph.
void DrawTextLine(Picture& page, std::mt19937& random, std::uint32_t x, std::uint32_t y,
                  std::uint32_t endX, double unit, std::uint8_t ink) {
  const auto& shapes = GlyphShapes();
  // Each glyph is chosen uniformly from the shape list; words are 2 to 9 glyphs long.
  std::uniform_int_distribution<std::size_t> pick(0, shapes.size() - 1);
  std::uniform_int_distribution<int> wordLength(2, 9);
  double at = x;
  const double advance = 5.5 * unit;
  // Strokes stay at least 2 pixels thick even for small units.
  const double thickness = std::max(2.0, unit * 0.8);
  // A word is started only while ten advances still fit before endX. The longest word plus its
  // space is 9 + 1 = 10 advances, so any word begun here ends before endX.
  while (at + 10 * advance < endX) {
    const int letters = wordLength(random);
    for (int i = 0; i < letters; ++i) {
      for (const Stroke& s : shapes[pick(random)]) {
        DrawLine(page, at + s.x0 * unit, y + s.y0 * unit, at + s.x1 * unit, y + s.y1 * unit,
                 thickness, ink);
      }
      // Advance is 5.5 units against a 4-unit glyph, leaving a gap of 1.5 units between letters.
      at += advance;
    }
    // One extra advance after each word acts as the space between words.
    at += advance;
  }
}

void DrawBox(Picture& page, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
             std::uint32_t thickness, std::uint8_t ink) {
  // Four bars lie inside the w by h rectangle. w and h must be at least thickness, because the far
  // bars start at x + w - thickness in unsigned arithmetic.
  page.FillRect(x, y, w, thickness, ink);
  page.FillRect(x, y + h - thickness, w, thickness, ink);
  page.FillRect(x, y, thickness, h, ink);
  page.FillRect(x + w - thickness, y, thickness, h, ink);
}

// Fills the ring between radii inner and outer around (cx, cy); inner 0 gives a disc.
void DrawRing(Picture& page, double cx, double cy, double outer, double inner, std::uint8_t ink) {
  // The scan box is clipped to the page, and each pixel is tested by the distance of its centre.
  // For example, a disc of radius 1.5 centred at (10.5, 10.5) fills the 3 by 3 block around pixel
  // (10, 10), whose corner centres lie at distance 1.414. A radius below about 0.7 may fill a
  // single pixel or none.
  const auto x0 = static_cast<std::int64_t>(std::max(0.0, cx - outer));
  const auto y0 = static_cast<std::int64_t>(std::max(0.0, cy - outer));
  const auto x1 = static_cast<std::int64_t>(std::min<double>(page.width() - 1, cx + outer));
  const auto y1 = static_cast<std::int64_t>(std::min<double>(page.height() - 1, cy + outer));
  for (std::int64_t y = y0; y <= y1; ++y) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= outer && d >= inner) page.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), ink);
    }
  }
}

// A ruled table of rows x widths cells, text in every cell; the header row shaded when asked.
void DrawTable(Picture& page, std::mt19937& random, double scale, std::uint32_t x, std::uint32_t y,
               std::uint32_t rows, std::uint32_t rowHeight, const std::vector<std::uint32_t>& widths,
               std::uint32_t rule, bool shadedHeader) {
  // Total table width is the sum of the column widths; horizontal rules span it.
  std::uint32_t width = 0;
  for (std::uint32_t w : widths) width += w;
  // The header shading is painted first, so rules and text print over it.
  if (shadedHeader) page.FillRect(x, y, width, rowHeight, kShadeInk);
  // There are rows + 1 horizontal rules. Each is rule pixels longer than the table, so it reaches
  // across the last vertical rule, which starts at x + width.
  for (std::uint32_t r = 0; r <= rows; ++r) page.FillRect(x, y + r * rowHeight, width + rule, rule, kPrintInk);
  std::uint32_t at = x;
  // The loop runs widths.size() + 1 times to draw the right edge rule, then breaks before
  // widths[c] would be read past its end.
  for (std::size_t c = 0; c <= widths.size(); ++c) {
    page.FillRect(at, y, rule, rows * rowHeight + rule, kPrintInk);
    if (c == widths.size()) break;
    for (std::uint32_t r = 0; r < rows; ++r) {
      const auto inset = static_cast<std::uint32_t>(10 * scale) + rule;
      // The text is centred on a glyph height of about 30 * scale, since 6 units of 4.5 * scale
      // make 27 * scale. At scale 1 and rowHeight 70 it starts 20 pixels below the row's top rule.
      // rowHeight must be at least 30 * scale, or the unsigned difference wraps.
      DrawTextLine(page, random, at + inset, y + r * rowHeight + (rowHeight - static_cast<std::uint32_t>(30 * scale)) / 2,
                   at + widths[c] - rule, 4.5 * scale, kPrintInk);
    }
    at += widths[c];
  }
}

// A signature: a pen stroke of overlapping loops drifting to the right.
void DrawSignature(Picture& page, std::mt19937& random, double scale, double x, double y, std::uint8_t ink) {
  // Two random phases make each signature's loops differ while the envelope stays the same.
  std::uniform_real_distribution<double> phase(0, 2 * kPi);
  const double p1 = phase(random);
  const double p2 = phase(random);
  const double width = 650 * scale;
  const double height = 70 * scale;
  // The first segment starts at (x, y) itself, not at the curve's t = 0 point.
  double lastX = x;
  double lastY = y;
  // There are 1200 samples, each joined to the previous one. x drifts 650 * scale to the right
  // with a 40 * scale cosine wobble. y swings by up to 70 * scale, scaled by a factor between 0.2
  // and 1.0 that the slower sin(5t) sets.
  for (int step = 1; step <= 1200; ++step) {
    const double t = step / 1200.0;
    const double px = x + width * t + 40 * scale * std::cos(37 * t + p1);
    const double py = y + height * std::sin(23 * t + p2) * (0.6 + 0.4 * std::sin(5 * t));
    DrawLine(page, lastX, lastY, px, py, std::max(2.0, 4 * scale), ink);
    lastX = px;
    lastY = py;
  }
}

// A round stamp (two rings and lines of text) and a turned rectangular one with a double frame.
void DrawStamps(Picture& page, std::mt19937& random, double scale, double roundX, double roundY,
                double squareX, double squareY) {
  // The round stamp is a 9 * scale outer ring plus a thinner ring 28 to 32 * scale inside it.
  const double outer = 150 * scale;
  DrawRing(page, roundX, roundY, outer, outer - 9 * scale, kBlueStampInk);
  DrawRing(page, roundX, roundY, outer - 28 * scale, outer - 32 * scale, kBlueStampInk);
  // There are three text lines at -40, 0 and +40 * scale from the centre, each raised by 15 *
  // scale.
  for (int line = -1; line <= 1; ++line) {
    DrawTextLine(page, random, static_cast<std::uint32_t>(roundX - 90 * scale),
                 static_cast<std::uint32_t>(roundY + line * 40 * scale - 15 * scale),
                 static_cast<std::uint32_t>(roundX + 200 * scale), 5.0 * scale, kBlueStampInk);
  }
  const double angle = -7 * kPi / 180;
  const double halfW = 260 * scale;
  const double halfH = 90 * scale;
  // corner rotates a stamp-space point (u, v) by angle about (squareX, squareY). The angle of -7
  // degrees turns the stamp counter-clockwise on a y-down page.
  auto corner = [&](double u, double v) {
    return PointXY{squareX + u * std::cos(angle) - v * std::sin(angle), squareY + u * std::sin(angle) + v * std::cos(angle)};
  };
  // The two passes draw the frame and a second frame inset by 14 * scale. The modulo in the inner
  // loop joins corner 3 back to corner 0.
  for (double inset : {0.0, 14 * scale}) {
    const PointXY c[4] = {corner(-halfW + inset, -halfH + inset), corner(halfW - inset, -halfH + inset),
                          corner(halfW - inset, halfH - inset), corner(-halfW + inset, halfH - inset)};
    for (int k = 0; k < 4; ++k) {
      DrawLine(page, c[k].x, c[k].y, c[(k + 1) % 4].x, c[(k + 1) % 4].y, std::max(2.0, 6 * scale), kRedStampInk);
    }
  }
  // Two heavy bars stand in for the stamp's text, 45 and 105 * scale below its top edge and inset
  // 40 * scale from each side.
  for (int line = 0; line < 2; ++line) {
    const PointXY from = corner(-halfW + 40 * scale, -halfH + (45 + 60 * line) * scale);
    const PointXY to = corner(halfW - 40 * scale, -halfH + (45 + 60 * line) * scale);
    DrawLine(page, from.x, from.y, to.x, to.y, std::max(2.0, 8 * scale), kRedStampInk);
  }
}

// Dust and toner specks: many single dots, some larger blobs.
void DrawSpecks(Picture& page, std::mt19937& random, double scale) {
  std::uniform_real_distribution<double> x(0, page.width());
  std::uniform_real_distribution<double> y(0, page.height());
  std::uniform_real_distribution<double> small(0.6, 1.8);
  std::uniform_real_distribution<double> large(2.5, 6.0);
  // The count of small specks grows with page area, 4000 at 300 dpi. The 40 large blobs below do
  // not depend on scale.
  const int specks = static_cast<int>(4000 * scale * scale);
  for (int i = 0; i < specks; ++i) DrawRing(page, x(random), y(random), small(random) * scale, 0, kSpeckInk);
  for (int i = 0; i < 40; ++i) DrawRing(page, x(random), y(random), large(random) * scale, 0, kSpeckInk);
}

// A small fast generator for per-pixel noise; the same seed gives the same scan.
class NoiseSource {
 public:
  // The seed is multiplied by an odd constant and offset by 1, so seed 0 still starts from a
  // nonzero state; a xorshift state of zero would stay zero for ever.
  explicit NoiseSource(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15u + 1) {}
  std::uint32_t Next() {
    // Xorshift with shifts 13, 7 and 17. Only the high 32 bits of the 64-bit state are returned.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 32);
  }
  // Adds noise in -amplitude..amplitude to level, clamped to 0..255.
  std::uint8_t Jitter(int level, int amplitude) {
    // The modulo gives 0 to 2 * amplitude, and subtracting amplitude centres it. For example,
    // level 246 with amplitude 10 gives 236 to 256, and the clamp turns 256 into 255.
    const int noisy = level + static_cast<int>(Next() % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
    return static_cast<std::uint8_t>(std::clamp(noisy, 0, 255));
  }

 private:
  std::uint64_t state_;
};

}  // namespace

const char* FormKindName(FormKind kind) {
  switch (kind) {
    case FormKind::kPlain:
      return "plain";
    case FormKind::kTables:
      return "tables";
    case FormKind::kBusy:
      return "busy";
  }
  // Reached only for a value outside the three enumerators, such as one cast from an integer.
  return "?";
}

Picture MakeFormInks(FormKind kind, std::uint32_t dpi, std::uint32_t seed) {
  // Every pixel size below is given for 300 dpi; scaled multiplies it by dpi / 300 and rounds to
  // the nearest pixel. For example, scaled(110) is 73 at 200 dpi.
  const double scale = dpi / 300.0;
  auto scaled = [scale](double pixels) { return static_cast<std::uint32_t>(pixels * scale + 0.5); };
  // A4: 210 x 297 mm.
  const auto width = static_cast<std::uint32_t>(210 / 25.4 * dpi + 0.5);
  // At 300 dpi these give 2480 by 3508, the kA4 constants; 3507.87 rounds up.
  const auto height = static_cast<std::uint32_t>(297 / 25.4 * dpi + 0.5);
  // Every pixel starts at 255, which ColourForm treats as paper; the drawing writes only ink
  // indices.
  Picture page(width, height, 255);
  std::mt19937 random(seed);
  const std::uint32_t margin = width / 12;
  const std::uint32_t right = width - margin;
  const std::uint32_t rule = std::max<std::uint32_t>(2, scaled(3));

  std::uint32_t y = height / 20;
  // On busy pages the band is drawn before the heading, so the heading's glyphs print over the
  // shade.
  if (kind == FormKind::kBusy) page.FillRect(margin - scaled(20), y - scaled(25), right - margin + scaled(40), scaled(110), kShadeInk);
  DrawTextLine(page, random, margin, y, right, 10.0 * scale, kPrintInk);
  y += scaled(110);
  page.FillRect(margin, y, right - margin, std::max<std::uint32_t>(2, scaled(5)), kPrintInk);
  y += scaled(60);

  for (int line = 0; line < 8; ++line, y += scaled(50)) DrawTextLine(page, random, margin, y, right, 5.0 * scale, kPrintInk);
  y += scaled(40);

  // The table every form has.
  const std::uint32_t span = right - margin;
  // The fourth column takes the remainder, so the columns add up to span. At 150 dpi, a span of
  // 1034 gives widths of 258, 258, 258 and 260.
  DrawTable(page, random, scale, margin, y, 6, scaled(70), {span / 4, span / 4, span / 4, span - 3 * (span / 4)}, rule, false);
  y += 6 * scaled(70) + scaled(80);

  if (kind != FormKind::kPlain) {
    // Dense tables: rules close enough that the grid covers a tenth of its box.
    const std::uint32_t thick = std::max<std::uint32_t>(3, scaled(4));
    // Six equal columns of span / 6; the remainder of the division is dropped, so this table can
    // end up to 5 pixels short of the right margin.
    std::vector<std::uint32_t> widths(6, span / 6);
    // Only busy pages shade the header rows of the dense tables.
    DrawTable(page, random, scale, margin, y, 14, scaled(42), widths, thick, kind == FormKind::kBusy);
    y += 14 * scaled(42) + scaled(70);
    std::vector<std::uint32_t> narrow(9, span / 9);
    DrawTable(page, random, scale, margin, y, 10, scaled(40), narrow, thick, kind == FormKind::kBusy);
    y += 10 * scaled(40) + scaled(70);
  }

  // Three boxes 620 wide at a pitch of 700; at 300 dpi the third ends at 2226, inside the right
  // margin of 2274.
  for (std::uint32_t b = 0; b < 3; ++b) {
    const std::uint32_t bx = margin + b * scaled(700);
    DrawBox(page, bx, y, scaled(620), scaled(220), rule, kPrintInk);
    DrawTextLine(page, random, bx + scaled(20), y + scaled(20), bx + scaled(600), 5.0 * scale, kPrintInk);
  }
  y += scaled(290);
  for (int check = 0; check < 5; ++check, y += scaled(60)) {
    DrawBox(page, margin, y, scaled(40), scaled(40), rule, kPrintInk);
    // Checks 0, 2 and 4 get a diagonal tick, so three of the five boxes are marked.
    if (check % 2 == 0) DrawLine(page, margin + scaled(8), y + scaled(8), margin + scaled(32), y + scaled(32), scaled(4), kPrintInk);
    DrawTextLine(page, random, margin + scaled(70), y + scaled(5), margin + scaled(1200), 5.0 * scale, kPrintInk);
  }
  y += scaled(40);
  // Paragraphs stop 320 scaled pixels above the foot, leaving room for the closing rule at height
  // - 250 and the box below it.
  while (y + scaled(320) < height) {
    DrawTextLine(page, random, margin, y, right, 5.0 * scale, kPrintInk);
    y += scaled(50);
  }
  page.FillRect(margin, height - scaled(250), right - margin, rule, kPrintInk);
  DrawBox(page, right - scaled(800), height - scaled(220), scaled(800), scaled(150), rule, kPrintInk);

  // The busy extras come last, so stamps, signature and specks overwrite whatever lies beneath
  // them. Specks go on after the stamps and the signature, so they land on those too.
  if (kind == FormKind::kBusy) {
    DrawStamps(page, random, scale, right - scaled(420), height - scaled(600), margin + scaled(700),
               height - scaled(520));
    // This start point places the signature inside the signature box, which spans right - 800 to
    // right and height - 220 to height - 70.
    DrawSignature(page, random, scale, right - scaled(740), height - scaled(150), kSignatureInk);
    DrawSpecks(page, random, scale);
  }
  return page;
}

Picture ColourPicture::Grey() const {
  Picture grey(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgb c = At(x, y);
      // The integer weights add up to 100, and the +50 rounds to nearest, so white stays 255.
      // Paper (246, 244, 238) gives (7380 + 14396 + 2618 + 50) / 100 = 244.
      grey.Set(x, y, static_cast<std::uint8_t>((30u * c.red + 59u * c.green + 11u * c.blue + 50u) / 100u));
    }
  }
  return grey;
}

ColourPicture ColourForm(const Picture& inks, FormKind kind, std::uint32_t seed) {
  struct Ink {
    int red, green, blue, noise;
  };
  const Ink paper{246, 244, 238, kind == FormKind::kBusy ? 10 : 3};
  const Ink colours[] = {
      {30, 30, 35, 12},     // print
      {40, 70, 190, 15},    // blue stamp
      {200, 40, 50, 12},    // red stamp
      {30, 40, 110, 12},    // signature
      {70, 65, 60, 15},     // speck
      {206, 206, 200, 6},   // shade
  };
  // The bytes start empty and are sized next, three per pixel. The cast to size_t comes before the
  // multiply, so large pages do not overflow 32 bits.
  ColourPicture picture{inks.width(), inks.height(), {}};
  picture.bgr.resize(3 * static_cast<std::size_t>(inks.width()) * inks.height());
  NoiseSource noise(seed);
  std::uint8_t* out = picture.bgr.data();
  for (std::uint32_t y = 0; y < inks.height(); ++y) {
    for (std::uint32_t x = 0; x < inks.width(); ++x, out += 3) {
      const std::uint8_t ink = inks.At(x, y);
      // Indices 0 to 5 pick the colours in kPrintInk to kShadeInk order. Any other value, 255
      // included, becomes paper.
      Ink c = ink < std::size(colours) ? colours[ink] : paper;
      // Grainy paper: now and then a pixel of a darker fibre.
      if (ink == 255 && kind == FormKind::kBusy && noise.Next() % 256 == 0) {
        c = {c.red - 45, c.green - 45, c.blue - 45, c.noise};
      }
      // Channels are written blue, green, red, matching ColourPicture::At. The three Jitter calls
      // per pixel draw from one stream in a fixed order, so a seed always gives the same scan.
      out[0] = noise.Jitter(c.blue, c.noise);
      out[1] = noise.Jitter(c.green, c.noise);
      out[2] = noise.Jitter(c.red, c.noise);
    }
  }
  return picture;
}

Picture MakeFormPage(std::uint32_t seed, std::uint32_t width, std::uint32_t height,
                     std::uint8_t ink) {
  // Only the margin follows width; every other size is an absolute pixel count that suits the
  // 300-dpi default page.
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
  // The x positions of the five vertical rules; the last column runs to the right margin, so its
  // width depends on the page width.
  const std::uint32_t columns[] = {margin, margin + 500, margin + 1100, margin + 1600, right};
  for (std::uint32_t r = 0; r <= rows; ++r) page.FillRect(margin, y + r * rowHeight, right - margin, 3, ink);
  for (std::uint32_t c : columns) page.FillRect(c, y, 3, rows * rowHeight + 3, ink);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c + 1 < std::size(columns); ++c) {
      // Cell text starts 15 pixels right of its column rule and 20 below its row rule, and stops
      // 10 pixels before the next rule.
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
  // Past the 260-pixel boxes, with an 80-pixel gap.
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
  // The rotation is in radians; with y growing downwards, positive degrees turn the symbol
  // clockwise on the picture.
  const double angle = degrees * kPi / 180.0;
  const double cosA = std::cos(angle);
  const double sinA = std::sin(angle);
  const double halfWidth = grid.columns() * pixelsPerModule / 2.0;
  const double halfHeight = grid.rows() * pixelsPerModule / 2.0;
  // The quiet zone is two modules wide on every side.
  const double quiet = 2 * pixelsPerModule;
  // Pixel x covers [x, x + 1) of the continuous plane, so its centre lies at x + 0.5.
  // Pixel position of symbol-space point (u, v), both measured from the symbol's centre.
  auto toPicture = [&](double u, double v) -> PointXY {
    // Forward rotation about the centre, minus 0.5 to turn continuous coordinates into pixel
    // indices. For a 10 by 10 grid at 4 pixels per module, 0 degrees, centred at (100, 100),
    // corner 0 is toPicture(-19.5, -19.5) = (80, 80). Pixel 80 is the first one whose centre
    // (80.5) falls inside the symbol.
    return {centreX + u * cosA - v * sinA - 0.5, centreY + u * sinA + v * cosA - 0.5};
  };

  // Half the diagonal of symbol plus quiet zone, plus 2 pixels. This way the axis-aligned scan box
  // covers the rotated square at any angle.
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
      // The inverse rotation, shifted so that u and v run from the symbol's top-left corner;
      // column is u and row is v.
      const double u = dx * cosA + dy * sinA + halfWidth;
      const double v = -dx * sinA + dy * cosA + halfHeight;
      // Pixels beyond the quiet zone are left as they were, so the page shows around the turned
      // square.
      if (u < -quiet || v < -quiet || u >= 2 * halfWidth + quiet || v >= 2 * halfHeight + quiet) {
        continue;
      }
      bool dark = false;
      if (u >= 0 && v >= 0 && u < 2 * halfWidth && v < 2 * halfHeight) {
        // Each pixel takes the module under its centre. At 4 pixels per module, u = 9.7 and v =
        // 2.1 sample row 0, column 2.
        dark = grid.IsDark(static_cast<int>(v / pixelsPerModule), static_cast<int>(u / pixelsPerModule));
      }
      // Every pixel in the symbol or its quiet zone is overwritten, whether with ink or with white
      // 255, which erases any text that was drawn there.
      page.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), dark ? ink : 255);
    }
  }
  // Outer corners, moved half a pixel inwards to the centres of the outermost pixels.
  return {toPicture(-halfWidth + 0.5, -halfHeight + 0.5), toPicture(halfWidth - 0.5, -halfHeight + 0.5),
          toPicture(halfWidth - 0.5, halfHeight - 0.5), toPicture(-halfWidth + 0.5, halfHeight - 0.5)};
}

}  // namespace dmreader::test

/*
 * Makes synthetic scanned first pages of a form, each fully determined by its index, because the
 * random generator is seeded from the index alone. A random identifier is rendered with FreeType
 * as grey ink coverage in a band around the identifier zone, sometimes framed, and the band is
 * then turned by a small skew. Dirt is added after the turn, and the coverage becomes grey samples
 * with paper and ink shades, optional blur and grain. The grey is thresholded to bits and pasted
 * onto a blank form page. The fonts are loaded once, on the first call, and kept for the rest of
 * the process.
 */
#include "scanned_first_pages.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "form_page_drawing.h"

namespace wexa::testing {

using adapters::BilevelPage;
using adapters::GreyImage;
using adapters::PixelRect;

namespace {

struct FaceFile {
  const char* path;
  const char* name;
};

// Font files used in turn: the page index modulo their count chooses one.
constexpr FaceFile kFaces[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "DejaVu Serif"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "DejaVu Sans Mono"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", "DejaVu Sans Condensed"},
    {"/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf", "Nimbus Sans Narrow"},
    {"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", "Nimbus Roman"},
    {"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf", "Nimbus Mono PS"},
};
constexpr int kFaceCount = static_cast<int>(std::size(kFaces));

// Owns the FreeType library and one face per font file, loaded in the same order, and frees them
// on destruction. It throws if any file fails to load.
class Faces {
 public:
  Faces() {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("cannot start FreeType");
    for (const auto& file : kFaces) {
      FT_Face face = nullptr;
      if (FT_New_Face(library_, file.path, 0, &face) != 0)
        throw std::runtime_error(std::string("cannot load the font ") + file.path);
      faces_.push_back(face);
    }
  }
  ~Faces() {
    for (FT_Face face : faces_) FT_Done_Face(face);
    FT_Done_FreeType(library_);
  }
  FT_Face operator[](int index) const { return faces_[static_cast<std::size_t>(index)]; }

 private:
  FT_Library library_ = nullptr;
  std::vector<FT_Face> faces_;
};

// Ink coverage, 0 (paper) to 1 (full ink), over a band of the page.
struct Coverage {
  int left, top, width, height;
  std::vector<float> ink;
  float& at(int x, int y) { return ink[static_cast<std::size_t>(y) * width + x]; }
  float at(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x]; }
  // Ink falling outside the band is dropped. Repeated ink on one pixel is capped at 1.
  void AddInk(int pageX, int pageY, float amount) {
    const int x = pageX - left, y = pageY - top;
    if (x >= 0 && y >= 0 && x < width && y < height) at(x, y) = std::min(1.0f, at(x, y) + amount);
  }
};

// Draws text with anti-aliased glyphs; returns its box on the page.
PixelRect DrawText(Coverage& band, FT_Face face, double points, int x, int baseline, const std::string& text) {
  // Size in 26.6 fixed point at 300 dpi on both axes; 12 pt is passed as 768.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(points * 64), 300, 300);
  // The extremes start out of range, so the first inked pixel sets them.
  int penX = x, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  for (unsigned char c : text) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) throw std::runtime_error("cannot render a glyph");
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col) {
        // An 8-bit grey bitmap, with `pitch` bytes per row.
        const float amount = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
        if (amount <= 0) continue;
        const int px = penX + glyph->bitmap_left + static_cast<int>(col);
        // bitmap_top is the height of the top row above the baseline, so subtracting it gives the
        // row's page y.
        const int py = baseline - glyph->bitmap_top + static_cast<int>(row);
        band.AddInk(px, py, amount);
        minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
      }
    // The advance is in 26.6 units; shifting by 6 gives whole pixels.
    penX += static_cast<int>(glyph->advance.x >> 6);
  }
  // The box counts every inked pixel, including those the band dropped.
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Inks a ring `thickness` pixels wide inside the box.
void DrawFrame(Coverage& band, PixelRect box, int thickness) {
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x)
      if (x < box.left + thickness || x >= box.left + box.width - thickness || y < box.top + thickness ||
          y >= box.top + box.height - thickness)
        band.AddInk(x, y, 1.0f);
}

// Fills an ellipse with radii rx and ry, scanning one extra pixel beyond each side of its bounds.
void DrawBlob(Coverage& band, double cx, double cy, double rx, double ry) {
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
    for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) band.AddInk(x, y, 1.0f);
    }
}

// The band turned by `degrees` about its centre (the whole sheet lies skewed on the scanner).
Coverage Rotated(const Coverage& band, double degrees) {
  Coverage out = band;
  const double a = degrees * 3.14159265358979 / 180.0, c = std::cos(a), s = std::sin(a);
  const double cx = band.width / 2.0, cy = band.height / 2.0;
  for (int y = 0; y < band.height; ++y)
    for (int x = 0; x < band.width; ++x) {
      const double sx = c * (x - cx) + s * (y - cy) + cx, sy = -s * (x - cx) + c * (y - cy) + cy;
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const double fx = sx - x0, fy = sy - y0;
      const auto sample = [&](int xx, int yy) {
        return xx >= 0 && yy >= 0 && xx < band.width && yy < band.height ? band.at(xx, yy) : 0.0f;
      };
      out.at(x, y) = static_cast<float>((1 - fy) * ((1 - fx) * sample(x0, y0) + fx * sample(x0 + 1, y0)) +
                                        fy * ((1 - fx) * sample(x0, y0 + 1) + fx * sample(x0 + 1, y0 + 1)));
    }
  return out;
}


std::string RandomDigits(std::mt19937& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
  return text;
}

}  // namespace

ScannedFirstPage DrawScannedFirstPage(std::uint32_t index, const ScannedPageOptions& options) {
  static const Faces faces;
  // The index times a constant plus 17, wrapping in unsigned arithmetic, so an index always gives
  // the same page.
  std::mt19937 random(index * 2654435761u + 17);
  const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  const auto chance = [&](double p) { return uniform(0, 1) < p; };

  ScannedFirstPage result;
  result.court = RandomDigits(random, 2);
  result.pool = RandomDigits(random, 4) + "-" + RandomDigits(random, 2);
  // One to five digits. A leading zero becomes 7, so "042" becomes "742".
  std::string number = RandomDigits(random, std::uniform_int_distribution<int>(1, 5)(random));
  if (number.front() == '0') number.front() = '7';  // system numbers have no leading zero
  result.identifier = result.court + " " + result.pool + " " + number + " 1";

  // With seven faces, index 9 uses face 2.
  const int faceIndex = static_cast<int>(index % kFaceCount);
  const double points = uniform(10.0, 14.0);
  const double skew = uniform(-0.5, 0.5);
  const bool eightBit = chance(0.5);
  const bool blurred = chance(0.4);
  const bool framed = chance(0.3);
  result.blotted = chance(options.blottedShare);

  // The form's identifier line, centred on the zone of kFormIdentifierZone when not shifted.
  const auto& formZone = kFormIdentifierZone;
  // The band reaches 100 px left of the zone, 30 px past its right, and 90 px above and below it.
  Coverage band{formZone.left - 100, formZone.top - 90, formZone.width + 130, formZone.height + 180, {}};
  band.ink.assign(static_cast<std::size_t>(band.width) * band.height, 0.0f);
  // Points to pixels at 300 dpi, scaled to digit height: 12 pt gives 12 × 300 / 72 × 0.72 = 36 px.
  const double digitHeight = points * 300.0 / 72.0 * 0.72;
  // The baseline lies half a digit below the zone's middle, so the digits sit centred in it.
  const int baseline = formZone.top + formZone.height / 2 + static_cast<int>(digitHeight / 2);
  const PixelRect print = DrawText(band, faces[faceIndex], points, formZone.left + 20 + static_cast<int>(uniform(0, 40)),
                                   baseline, result.identifier);
  if (framed) {
    const int margin = static_cast<int>(uniform(12, 26)), thickness = static_cast<int>(uniform(2, 5));
    DrawFrame(band, {print.left - margin, print.top - margin, print.width + 2 * margin, print.height + 2 * margin},
              thickness);
  }
  // Turned after text and frame, so both carry the same skew.
  band = Rotated(band, skew);

  // Dirt does not turn with the sheet: specks near the print, a blot over part of the number.
  const int specks = static_cast<int>(uniform(1, 6));
  for (int i = 0; i < specks; ++i) {
    const double r = uniform(1.0, 3.5);
    DrawBlob(band, uniform(print.left - 20, print.left + print.width + 20),
             uniform(print.top - 18, print.top + print.height + 18), r, r * uniform(0.7, 1.3));
  }
  if (result.blotted) {
    // The number starts after court, pool and their blanks: 11 of the 18-ish characters in.
    const double charWidth = static_cast<double>(print.width) / static_cast<double>(result.identifier.size());
    const double numberLeft = print.left + charWidth * 11;
    const double cx = numberLeft + charWidth * uniform(0.3, std::max(0.4, number.size() - 0.3));
    DrawBlob(band, cx, print.top + print.height / 2.0, charWidth * uniform(0.7, 1.4), print.height * uniform(0.45, 0.7));
  }

  // Shades, blur and noise of the scan.
  const double paper = uniform(205, 245), ink = uniform(15, 60), noise = uniform(3, 9);
  std::normal_distribution<double> grain(0.0, noise);
  GreyImage grey{band.width, band.height, 300, {}};
  grey.samples.resize(band.ink.size());
  for (std::size_t i = 0; i < band.ink.size(); ++i)
    grey.samples[i] = static_cast<std::uint8_t>(std::clamp(paper - (paper - ink) * band.ink[i], 0.0, 255.0));
  if (blurred) Blur(grey);
  // Grain is added after the blur, so the noise stays sharp.
  for (auto& sample : grey.samples) sample = static_cast<std::uint8_t>(std::clamp(sample + grain(random), 0.0, 255.0));

  // In 8-bit mode the one-argument Binarise is used; otherwise the threshold is fixed at 128,
  // followed by 60 stray black pixels over the band.
  BilevelPage bits = eightBit ? adapters::Binarise(grey) : adapters::Binarise(grey, 128);
  if (!eightBit) {
    // Salt noise of the scanner's own thresholding.
    for (int i = 0; i < 60; ++i)
      bits.SetBlack(std::uniform_int_distribution<int>(0, bits.width - 1)(random),
                    std::uniform_int_distribution<int>(0, bits.height - 1)(random), true);
  }

  // Only black bits are pasted, onto a form drawn with an empty identifier.
  result.page = DrawFormPage("");
  for (int y = 0; y < band.height; ++y)
    for (int x = 0; x < band.width; ++x)
      if (bits.IsBlack(x, y)) result.page.SetBlack(band.left + x, band.top + y, true);

  // The zone handed back is the form's zone moved down by zoneShift, so the print can lie off it.
  result.zone = {formZone.left, formZone.top + options.zoneShift, formZone.width, formZone.height};
  // A one-line description of the drawn look, for test messages.
  char look[160];
  std::snprintf(look, sizeof look, "%s %.1fpt %s skew %.2f%s%s%s specks %d", kFaces[faceIndex].name, points,
                eightBit ? "8-bit" : "1-bit", skew, blurred ? " blurred" : "", framed ? " framed" : "",
                result.blotted ? " BLOTTED" : "", specks);
  result.look = look;
  result.skewDegrees = skew;
  result.specks = specks;
  return result;
}

}  // namespace wexa::testing

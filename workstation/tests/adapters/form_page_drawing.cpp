/*
 * Draws synthetic form pages for the adapter tests. DrawText rasterises strings through FreeType
 * into a BilevelPage as one-bit glyphs, DrawBox draws rectangle frames, and DrawFormPage composes
 * a framed page with a title, twelve labelled field boxes and an optional identifier. Blur softens
 * a GreyImage. Every pixel write is clipped to the page.
 */
#include "form_page_drawing.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <stdexcept>

namespace wexa::testing {

using adapters::BilevelPage;
using adapters::PixelRect;

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Owns the FreeType library and face and throws from the constructor when either cannot be loaded.
// The face is released before the library it belongs to.
struct FreeTypeFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FreeTypeFont() {
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontFile, 0, &face) != 0)
      throw std::runtime_error(std::string("cannot load the font ") + kFontFile);
  }
  ~FreeTypeFont() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

}  // namespace

void DrawText(BilevelPage& page, int x, int baseline, const std::string& text, int pixelHeight) {
  // The font is loaded on the first call and kept for the process. If loading throws, the next
  // call tries again.
  static FreeTypeFont font;
  // A pixel width of 0 tells FreeType to use the same value as the height.
  FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixelHeight));
  int penX = x;
  // Taking unsigned char passes bytes above 127 as codes 128 to 255 rather than as negative
  // values.
  for (unsigned char c : text) {
    if (FT_Load_Char(font.face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      throw std::runtime_error("cannot render a glyph");
    const FT_GlyphSlot glyph = font.face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned col = 0; col < bitmap.width; ++col) {
        // A mono bitmap packs 8 pixels per byte with the leftmost in the high bit, and pitch is
        // the number of bytes per row. For example, col 10 reads byte 1, bit 5.
        const bool ink = (bitmap.buffer[row * bitmap.pitch + col / 8] >> (7 - col % 8)) & 1;
        const int px = penX + glyph->bitmap_left + static_cast<int>(col);
        // bitmap_top is the glyph's height above the baseline, so its row 0 lands bitmap_top
        // pixels above the baseline.
        const int py = baseline - glyph->bitmap_top + static_cast<int>(row);
        if (ink && px >= 0 && py >= 0 && px < page.width && py < page.height) page.SetBlack(px, py, true);
      }
    // The advance is in 64ths of a pixel, and the shift drops the fraction, for example 1600 gives
    // 25 pixels.
    penX += static_cast<int>(glyph->advance.x >> 6);
  }
}

void DrawBox(BilevelPage& page, PixelRect box, int thickness) {
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x) {
      // Only pixels within `thickness` of a side are set. For the outer frame, x 100 to 105 and
      // 2374 to 2379 are inked.
      const bool edge = x < box.left + thickness || x >= box.left + box.width - thickness ||
                        y < box.top + thickness || y >= box.top + box.height - thickness;
      if (edge && x >= 0 && y >= 0 && x < page.width && y < page.height) page.SetBlack(x, y, true);
    }
}

BilevelPage DrawFormPage(const std::string& identifier) {
  BilevelPage page(2480, 3508, 300);
  DrawBox(page, {100, 100, 2280, 3308}, 6);
  DrawText(page, 200, 260, "COURT FORM JR-2", 70);
  for (int i = 0; i < 12; ++i) {
    // Fields are 220 pixels apart from 500. The last one, i = 11, spans 2920 to 3030, inside the
    // frame's bottom at 3408.
    const int top = 500 + i * 220;
    DrawText(page, 200, top + 60, "Field " + std::to_string(i + 1), 45);
    DrawBox(page, {700, top, 1500, 110}, 3);
  }
  if (!identifier.empty()) {
    const auto& zone = kFormIdentifierZone;
    DrawText(page, zone.left + 20, zone.top + 75, identifier, 60);
  }
  return page;
}

void Blur(adapters::GreyImage& grey) {
  // Works from a copy, so each output sample is computed from unblurred neighbours.
  const auto source = grey.samples;
  for (int y = 1; y + 1 < grey.height; ++y)
    for (int x = 1; x + 1 < grey.width; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          sum += source[static_cast<std::size_t>(y + dy) * grey.width + x + dx] * ((dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1));
      grey.samples[static_cast<std::size_t>(y) * grey.width + x] = static_cast<std::uint8_t>(sum / 16);
    }
}

}  // namespace wexa::testing

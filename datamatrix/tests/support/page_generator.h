#pragma once

// Printed form pages for reading tests and benchmarks: a white 300-dpi A4 page with lines of
// text-like glyphs, table rules and boxes, and symbols drawn onto it at any position and angle;
// and scanned colour form pages of three kinds at any resolution, with paper noise, stamps, a
// signature and specks, to be handed over as 24-bit, 8-bit and 1-bit DIBs of one picture.

#include <array>
#include <cstdint>
#include <vector>

#include "support/dib_builder.h"
#include "support/symbol_generator.h"

namespace dmreader::test {

inline constexpr std::uint32_t kA4Width300Dpi = 2480;
inline constexpr std::uint32_t kA4Height300Dpi = 3508;

// A form page: a heading in large glyphs, paragraphs of small glyphs, a table of ruled cells
// holding text, separate boxes and check boxes, and full-width rules. The same seed gives the
// same page. Ink is grey level `ink` on white.
Picture MakeFormPage(std::uint32_t seed, std::uint32_t width = kA4Width300Dpi,
                     std::uint32_t height = kA4Height300Dpi, std::uint8_t ink = 20);

// Draws the symbol with its centre at (centreX, centreY), `pixelsPerModule` per module, turned
// clockwise by `degrees`, on a white quiet zone of two modules. Returns the symbol's outer corners
// clockwise from its top-left (where the top timing edge starts); corner 4 is the L corner.
std::array<PointXY, 4> DrawSymbol(Picture& page, const ModuleGrid& grid, double pixelsPerModule,
                                  double degrees, double centreX, double centreY,
                                  std::uint8_t ink = 0);

// What a scanned form page carries, from plain to busy.
enum class FormKind {
  kPlain,   // heading, paragraphs, one ruled table, boxes, a signature box; faint paper noise
  kTables,  // as plain, with dense ruled tables whose rules join into large groups
  kBusy,    // as tables, with two stamps, a signature, a shaded band, specks and grainy paper
};
const char* FormKindName(FormKind kind);

// Inks of a scanned form, drawn as levels of an ink picture (255 is paper) before colouring.
inline constexpr std::uint8_t kPrintInk = 0;      // black print, symbols included
inline constexpr std::uint8_t kBlueStampInk = 1;
inline constexpr std::uint8_t kRedStampInk = 2;
inline constexpr std::uint8_t kSignatureInk = 3;
inline constexpr std::uint8_t kSpeckInk = 4;
inline constexpr std::uint8_t kShadeInk = 5;      // light grey shading, light after binarisation

// The ink picture of an A4 form of this kind at `dpi`; the same seed gives the same page. Symbols
// are drawn onto it with DrawSymbol(..., kPrintInk) before it is coloured.
Picture MakeFormInks(FormKind kind, std::uint32_t dpi, std::uint32_t seed);

// A 24-bit picture, top row first, blue, green, red bytes per pixel as a DIB stores them.
struct ColourPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bgr;

  Rgb At(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = bgr.data() + 3 * (static_cast<std::size_t>(y) * width + x);
    return {p[2], p[1], p[0]};
  }
  // Grey of every pixel as the reader computes it: (30 R + 59 G + 11 B + 50) / 100.
  Picture Grey() const;
};

// Colours an ink picture as a scan would: off-white paper with per-pixel noise (stronger on busy
// pages), each ink in its colour with noise of its own.
ColourPicture ColourForm(const Picture& inks, FormKind kind, std::uint32_t seed);

}  // namespace dmreader::test

#pragma once

// Printed form pages for reading tests and benchmarks: a white 300-dpi A4 page with lines of
// text-like glyphs, table rules and boxes, and symbols drawn onto it at any position and angle.

#include <array>
#include <cstdint>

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

}  // namespace dmreader::test

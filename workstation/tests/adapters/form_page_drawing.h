#pragma once

#include <string>

#include "adapters/bilevel_page.h"

namespace wexa::testing {

// Draws text in a real outline font (DejaVu Sans, as Debian installs it) onto a page, its
// baseline at y, glyphs `pixelHeight` pixels tall. Throws when the font cannot be loaded.
void DrawText(adapters::BilevelPage& page, int x, int baseline, const std::string& text, int pixelHeight);

void DrawBox(adapters::BilevelPage& page, adapters::PixelRect box, int thickness);

// The zone where the test forms carry their identifier, in 300-dpi page pixels.
constexpr adapters::PixelRect kFormIdentifierZone{1400, 150, 950, 110};

// An A4 form page at 300 dpi: a frame, a title, some ruled fields, and `identifier` printed in
// kFormIdentifierZone (nothing there when it is empty).
adapters::BilevelPage DrawFormPage(const std::string& identifier);

// Softens a grey page as a scanner's optics do: a 3 x 3 binomial filter, the border rows and
// columns left as they are.
void Blur(adapters::GreyImage& grey);

}  // namespace wexa::testing

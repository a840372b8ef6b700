#pragma once

#include <string>
#include <vector>

#include "adapters/bilevel_page.h"

namespace wexa::testing {

// A DataMatrix (ECC200) symbol made by the independent encoder zint (`zint --dump`): its modules,
// top row first, true dark. Throws std::runtime_error when zint is missing or refuses the text.
std::vector<std::vector<bool>> MakeDataMatrix(const std::string& text);

// Draws the symbol with its top-left module at (x, y), each module modulePixels square (fractions
// spread evenly), with a light quiet zone of one module around it.
void DrawDataMatrix(adapters::BilevelPage& page, int x, int y, double modulePixels,
                    const std::vector<std::vector<bool>>& modules);

// Where the test forms carry their identifier symbol at 300 dpi (beside the identifier zone), and
// its module size: 0.5 mm.
constexpr int kFormSymbolLeft = 1900;
constexpr int kFormSymbolTop = 300;
constexpr double kFormSymbolModule = 0.5 / 25.4 * 300;

// A test form page (DrawFormPage) with `symbolText` as a DataMatrix symbol beside its zone.
adapters::BilevelPage DrawFormPageWithSymbol(const std::string& identifier, const std::string& symbolText);

}  // namespace wexa::testing

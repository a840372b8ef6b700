#pragma once

#include <memory>

#include "bilevel_page.h"

struct Pix;

namespace wexa::adapters {

struct PixDeleter {
  void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Leptonica reports every failed read on stderr; the callers turn failures into exceptions.
void QuietLeptonica();

// Any Leptonica picture as a bilevel page: colour maps are resolved, 1-bit pictures are
// taken as they are, deeper ones go to 8-bit luminance and through Binarise().
BilevelPage PageFromPix(Pix* pix);

// The page as an 8-bit Leptonica picture (black 0, white 255), the form Tesseract reads best.
PixPtr GreyPixFromPage(const BilevelPage& page);

}  // namespace wexa::adapters

#pragma once

#include <filesystem>

#include "bilevel_page.h"

namespace wexa::adapters {

// TIFF compression codes as the TIFF standard numbers them; the workstation saves its pages
// with 4, CCITT Group 4.
enum class TiffCompression : int { None = 1, CcittRle = 2, CcittGroup3 = 3, CcittGroup4 = 4, PackBits = 32773 };

// Throws std::invalid_argument for a code outside TiffCompression.
TiffCompression TiffCompressionFromCode(int code);

// One-page bilevel TIFF, min-is-white, one strip, with the page's resolution in dots per inch
// (no resolution tags when the page has none). Replaces an existing file only once the new
// one is complete. Throws std::runtime_error naming the file on failure.
void WriteTiffPage(const BilevelPage& page, const std::filesystem::path& file,
                   TiffCompression compression = TiffCompression::CcittGroup4);

}  // namespace wexa::adapters

#pragma once

#include <filesystem>
#include <string>

#include "bilevel_page.h"

namespace wexa::adapters {

struct PdfDocumentInfo {
  std::string creator;  // the program that made the page, e.g. "WexaImage"
  std::string author;   // the maker of that program, e.g. "Brantmoor LLC"
};

// One-page PDF holding the page as a CCITT Group 4 image that fills the page; the page is
// sized from the image's resolution (72 points per inch, 300 dpi when the page has none).
// Replaces an existing file only once the new one is complete. Throws std::runtime_error
// naming the file on failure.
void writePdfPage(const BilevelPage& page, const std::filesystem::path& file, const PdfDocumentInfo& info);

}  // namespace wexa::adapters

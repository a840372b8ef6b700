#pragma once

#include <filesystem>
#include <string>

#include "bilevel_page.h"

namespace wexa::adapters {

// Goes into the document information: the title also as the creating program.
struct PdfDocumentInfo {
  std::string title;   // e.g. "WexaImage"
  std::string author;  // e.g. "Brantmoor LLC"
};

// One-page PDF holding the page as a CCITT Group 4 image that fills the page; the page is
// sized from the image's resolution (72 points per inch, 300 dpi when the page has none).
// Replaces an existing file only once the new one is complete. Throws std::runtime_error
// naming the file on failure.
void WritePdfPage(const BilevelPage& page, const std::filesystem::path& file, const PdfDocumentInfo& info);

}  // namespace wexa::adapters

#pragma once

#include <filesystem>

#include "bilevel_page.h"

namespace wexa::adapters {

// Reads the first image of a picture file (TIFF of any compression, PNG, PBM/PGM/PPM, JPEG,
// BMP) as a bilevel page; grey and colour pictures are binarised with Binarise(). The page
// keeps the file's resolution, 0 when the file gives none. Throws std::runtime_error naming
// the file when it is missing or not a picture.
BilevelPage ReadPageFile(const std::filesystem::path& file);

// True for the file name extensions ReadPageFile() is meant for (letter case ignored).
bool IsPageFileName(const std::filesystem::path& file);

}  // namespace wexa::adapters

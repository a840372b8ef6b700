#pragma once

#include <filesystem>

#include "picture.h"

namespace dmread {

// Writes the picture as a PNG at its resolution: Bilevel as 1-bit grey, Grey as 8-bit grey,
// Colour as RGB; with asPalette, as 8-bit palette indices (at most 256 distinct colours).
// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const std::filesystem::path& path, const Picture& picture, bool asPalette = false);

}  // namespace dmread

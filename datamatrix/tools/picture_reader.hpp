#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture.hpp"

namespace dmread {

// Decodes a whole file's bytes into its pictures through Leptonica: PNG, JPEG, TIFF (one picture
// per page, every page), BMP, PBM/PGM/PPM/PAM, GIF (its first frame) and WebP. The format is told
// by the leading bytes, not the name. Bilevel pictures stay Bilevel, grey ones Grey, colour ones
// Colour; palette pictures take the kind their palette shows; transparent parts lie on white.
// Throws ImageError with a reason on bad input; the picture libraries print nothing meanwhile.
std::vector<Picture> decodeImage(std::span<const std::uint8_t> bytes);

// Most pages one TIFF file may hold; a directory chain beyond this is refused, not walked.
inline constexpr int kMaxTiffPages = 1000;

// Most frames (and pixels over all of them) one GIF file may hold: the decoder under Leptonica
// unpacks every frame before the first is taken.
inline constexpr int kMaxGifFrames = 1000;

}  // namespace dmread

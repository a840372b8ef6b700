#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture.hpp"

namespace dmread {

// Each decoder takes a whole file's bytes and throws ImageError with a reason on bad input.
std::vector<Picture> decodePng(std::span<const std::uint8_t> bytes);
std::vector<Picture> decodeJpeg(std::span<const std::uint8_t> bytes);
std::vector<Picture> decodeTiff(std::span<const std::uint8_t> bytes);  // one picture per page
std::vector<Picture> decodeBmp(std::span<const std::uint8_t> bytes);
std::vector<Picture> decodePnm(std::span<const std::uint8_t> bytes);

// Picks the decoder from the file's leading bytes, not its name.
std::vector<Picture> decodeImage(std::span<const std::uint8_t> bytes);

struct PaletteEntry {
  std::uint8_t red, green, blue;
};

// Palette pictures (PNG, BMP) become Bilevel when the palette holds only black and white, Grey
// when it holds only greys, Colour otherwise: the depth that shows what the palette means.
PixelKind paletteKind(std::span<const PaletteEntry> palette);

// Writes palette entry `index` into pixel x of a row of a picture whose kind came from
// paletteKind; indices past the palette's end read as black, as most viewers show them.
void putPaletteEntry(Picture& picture, std::uint8_t* row, int x, std::span<const PaletteEntry> palette,
                     unsigned index);

}  // namespace dmread

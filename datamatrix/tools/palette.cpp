/*
 * Classifies a palette as a pixel kind, and writes one palette entry into a picture row: three
 * bytes for Colour, otherwise the red byte alone.
 */
#include "image_decoders.hpp"

namespace dmread {

PixelKind paletteKind(std::span<const PaletteEntry> palette) {
  bool grey = true;
  bool blackWhite = true;
  for (const PaletteEntry& e : palette) {
    if (e.red != e.green || e.green != e.blue) grey = false;
    if (!((e.red == 0 || e.red == 255) && e.red == e.green && e.green == e.blue)) blackWhite = false;
  }
  // An empty palette leaves both flags set, so it reads as Bilevel.
  if (blackWhite) return PixelKind::Bilevel;
  return grey ? PixelKind::Grey : PixelKind::Colour;
}

void putPaletteEntry(Picture& picture, std::uint8_t* row, int x, std::span<const PaletteEntry> palette,
                     unsigned index) {
  // An index past the palette's end writes black.
  const PaletteEntry e = index < palette.size() ? palette[index] : PaletteEntry{0, 0, 0};
  if (picture.kind == PixelKind::Colour) {
    row[3 * x] = e.red;
    row[3 * x + 1] = e.green;
    row[3 * x + 2] = e.blue;
  } else {
    row[x] = e.red;
  }
}

}  // namespace dmread

#include "packed_dib.h"

#include <cstring>

namespace dmread {

namespace {

void PutLittleEndian16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLittleEndian32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Pixels per metre from dots per inch, rounded as the library rounds its own conversion. A file
// can claim any resolution; one beyond the header's signed 32-bit field is no real resolution and
// is written as 0, "not given", like a missing one.
std::uint32_t PixelsPerMetre(double dpi) {
  const double perMetre = dpi * 100 / 2.54 + 0.5;
  return dpi > 0 && perMetre < 2147483648.0 ? static_cast<std::uint32_t>(perMetre) : 0;
}

}  // namespace

std::vector<std::uint8_t> MakePackedDib(const Picture& picture) {
  const unsigned bits = picture.kind == PixelKind::Bilevel ? 1 : picture.kind == PixelKind::Grey ? 8 : 24;
  const std::size_t colours = bits == 1 ? 2 : bits == 8 ? 256 : 0;
  const std::size_t width = static_cast<std::size_t>(picture.width);
  const std::size_t stride = (bits * width + 31) / 32 * 4;
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(picture.height);
  const std::size_t tableOffset = 40;
  const std::size_t pixelOffset = tableOffset + 4 * colours;

  std::vector<std::uint8_t> dib(pixelOffset + pixelBytes, 0);
  std::uint8_t* header = dib.data();
  PutLittleEndian32(header, 40);
  PutLittleEndian32(header + 4, static_cast<std::uint32_t>(picture.width));
  PutLittleEndian32(header + 8, static_cast<std::uint32_t>(picture.height));  // positive: rows stored bottom-up
  PutLittleEndian16(header + 12, 1);
  PutLittleEndian16(header + 14, static_cast<std::uint16_t>(bits));
  PutLittleEndian32(header + 16, 0);  // uncompressed
  PutLittleEndian32(header + 20, static_cast<std::uint32_t>(pixelBytes));
  PutLittleEndian32(header + 24, PixelsPerMetre(picture.dpiX));
  PutLittleEndian32(header + 28, PixelsPerMetre(picture.dpiY));
  PutLittleEndian32(header + 32, static_cast<std::uint32_t>(colours));
  PutLittleEndian32(header + 36, static_cast<std::uint32_t>(colours));

  std::uint8_t* table = dib.data() + tableOffset;
  if (bits == 1) {
    std::memset(table, 255, 3);  // entry 0 white, entry 1 black (already zero)
  } else if (bits == 8) {
    for (std::size_t i = 0; i < 256; ++i) std::memset(table + 4 * i, static_cast<int>(i), 3);
  }

  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* out = dib.data() + pixelOffset + static_cast<std::size_t>(picture.height - 1 - y) * stride;
    const std::uint8_t* in = picture.row(y);
    if (bits == 1) {
      for (std::size_t x = 0; x < width; ++x)
        if (in[x] < 128) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    } else if (bits == 8) {
      std::memcpy(out, in, width);
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
      }
    }
  }
  return dib;
}

}  // namespace dmread

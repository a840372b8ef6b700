/*
 * Decodes a BMP file held in memory into one Picture. It reads the 14-byte file header and the
 * info header (either the 12-byte OS/2 form or a Windows form of 40 bytes or more), then the
 * palette or the channel masks, and converts each stored row into the picture's row order and
 * layout. Palette depths go through paletteKind and putPaletteEntry, 24-bit pixels are turned from
 * blue-green-red into red-green-blue, and 16- and 32-bit pixels are split by Channel masks.
 * Header, palette, mask or row data that would run past the end of the bytes raises ImageError
 * before it is read.
 */
#include <bit>
#include <cstring>

#include "image_decoders.hpp"

namespace dmread {

namespace {

// Assembles four little-endian bytes; the top byte is widened first so that shifting it by 24
// cannot overflow a signed int.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// One colour channel given by a bit mask (16- and 32-bit pixels), scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  // Isolates the masked bits, shifts them down to bit 0 and scales them from the mask's own range
  // to 0..255. For the 16-bit red mask 0x7C00 the shift is 10 and the maximum 31, so a field of 31
  // gives 255 and 16 gives 16 * 255 / 31 = 131. A zero mask means the channel is absent and reads
  // as 0.
  std::uint8_t value(std::uint32_t pixel) const {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / maximum);
  }
};

// The compression field values accepted: uncompressed, and uncompressed with bit-field masks,
// plain or with alpha.
constexpr std::uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;

}  // namespace

std::vector<Picture> decodeBmp(std::span<const std::uint8_t> bytes) {
  // The smallest file whose headers can be read is the 14-byte file header plus the 12-byte OS/2
  // header.
  if (bytes.size() < 14 + 12) throw ImageError("damaged BMP: file ends inside its header (truncated)");
  const std::uint8_t* data = bytes.data();
  const std::uint32_t pixelOffset = le32(data + 10);
  const std::uint32_t headerSize = le32(data + 14);
  // Only the 12-byte OS/2 header or a Windows header of 40 bytes or more is accepted; sizes 13 to
  // 39 are refused.
  if (headerSize != 12 && headerSize < 40) throw ImageError("damaged BMP: unknown header size " + std::to_string(headerSize));
  if (14 + static_cast<std::size_t>(headerSize) > bytes.size())
    throw ImageError("damaged BMP: file ends inside its header (truncated)");

  const std::uint8_t* h = data + 14;
  std::int64_t width, height;
  unsigned bits;
  std::uint32_t compression = kRgb, coloursUsed = 0;
  Picture picture;
  if (headerSize == 12) {  // the old OS/2 header: 16-bit sizes, three-byte palette entries
    width = le16(h + 4);
    height = static_cast<std::int16_t>(le16(h + 6));
    bits = le16(h + 10);
  } else {
    width = static_cast<std::int32_t>(le32(h + 4));
    height = static_cast<std::int32_t>(le32(h + 8));
    bits = le16(h + 14);
    compression = le32(h + 16);
    // The header gives pixels per metre, and multiplying by 0.0254 gives dots per inch, so 2835
    // becomes about 72.
    picture.dpiX = static_cast<std::int32_t>(le32(h + 24)) * 0.0254;
    picture.dpiY = static_cast<std::int32_t>(le32(h + 28)) * 0.0254;
    coloursUsed = le32(h + 32);
  }
  // A negative height marks rows stored top to bottom; the sign is dropped once it has been
  // recorded.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  checkPictureSize(width, height);

  if (compression != kRgb && !(compression == kBitfields || compression == kAlphaBitfields))
    throw ImageError("unsupported BMP: compressed pixel data (method " + std::to_string(compression) + ")");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw ImageError("unsupported BMP: " + std::to_string(bits) + " bits per pixel");

  // Palette for 1, 4 and 8 bits: right after the header, four bytes an entry (three for OS/2).
  std::vector<PaletteEntry> palette;
  if (bits <= 8) {
    const std::size_t entrySize = headerSize == 12 ? 3 : 4;
    // Uses the header's colour count when it is nonzero and below the depth's maximum, otherwise
    // the full 2^bits; 8 bits with 16 colours used reads 16 entries.
    std::size_t count = coloursUsed != 0 && coloursUsed < (1u << bits) ? coloursUsed : (1u << bits);
    const std::size_t start = 14 + static_cast<std::size_t>(headerSize);
    if (start + count * entrySize > bytes.size()) throw ImageError("damaged BMP: file ends inside its palette (truncated)");
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* e = data + start + i * entrySize;
      // Entries are stored blue, green, red (followed by a spare byte outside OS/2), so the order
      // is reversed here.
      palette.push_back({e[2], e[1], e[0]});
    }
  }

  // Masks for 16 and 32 bits: in the header (V4/V5) or, for a 40-byte header, right after it.
  Channel red, green, blue;
  if (bits == 16 || bits == 32) {
    // Without bit fields, 16-bit pixels default to 5-5-5 and 32-bit pixels to 8-8-8 in the low
    // three bytes.
    if (compression == kRgb) {
      red.mask = bits == 16 ? 0x7C00 : 0xFF0000;
      green.mask = bits == 16 ? 0x03E0 : 0x00FF00;
      blue.mask = bits == 16 ? 0x001F : 0x0000FF;
    } else {
      // The three masks sit at offsets 40 to 51 of the info header, the same place whether they
      // follow a 40-byte header or are part of a longer one.
      if (14 + 40 + 12 > bytes.size()) throw ImageError("damaged BMP: file ends inside its colour masks (truncated)");
      red.mask = le32(h + 40);
      green.mask = le32(h + 44);
      blue.mask = le32(h + 48);
    }
  }

  // Each row is padded to a multiple of four bytes: 10 pixels at 24 bits is 240 bits, rounded up
  // to 256 bits, which is 32 bytes.
  const std::size_t stride = (static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32 * 4;
  // pixelOffset is compared with the size first so that the subtraction cannot wrap around.
  if (pixelOffset > bytes.size() || bytes.size() - pixelOffset < stride * static_cast<std::size_t>(height))
    throw ImageError("damaged BMP: file ends before the pixel rows do (truncated)");

  const PixelKind kind = bits <= 8 ? paletteKind(palette) : PixelKind::Colour;
  picture.allocate(static_cast<int>(width), static_cast<int>(height), kind);
  for (int y = 0; y < picture.height; ++y) {
    // Bottom-up files store the picture's last row first, so output row 0 reads stored row
    // height-1.
    const int stored = topDown ? y : picture.height - 1 - y;
    const std::uint8_t* in = data + pixelOffset + static_cast<std::size_t>(stored) * stride;
    std::uint8_t* out = picture.row(y);
    for (int x = 0; x < picture.width; ++x) {
      if (bits <= 8) {
        const unsigned perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits of each byte: at 4 bits x=0 uses shift 4 and
        // x=1 uses shift 0, and at 1 bit x=0 uses shift 7.
        const unsigned shift = 8 - bits * (1 + x % perByte);
        const unsigned index = (in[x / perByte] >> shift) & ((1u << bits) - 1);
        putPaletteEntry(picture, out, x, palette, index);
      } else if (bits == 24) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
      } else {
        const std::uint32_t pixel = bits == 16 ? le16(in + 2 * x) : le32(in + 4 * x);
        out[3 * x] = red.value(pixel);
        out[3 * x + 1] = green.value(pixel);
        out[3 * x + 2] = blue.value(pixel);
      }
    }
  }
  std::vector<Picture> pictures;
  pictures.push_back(std::move(picture));
  return pictures;
}

}  // namespace dmread

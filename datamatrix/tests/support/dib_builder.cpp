/*
 * Writes packed DIBs into one byte vector: a 40-byte header, a colour table and rows padded to
 * four bytes. LayoutOf turns a DibFormat into bit depth and table size. DibWriter allocates the
 * whole buffer, fills the header and row padding, and hands out row pointers in picture order
 * however rows are stored. BuildDib, BuildRgbDib and BuildIndexedDib fill the table and pixels
 * through it, then take the buffer.
 */
#include "support/dib_builder.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace dmreader::test {
namespace {

struct Layout {
  std::uint32_t bitCount;
  std::uint32_t tableEntries;
};

Layout LayoutOf(DibFormat format) {
  switch (format) {
    case DibFormat::kOneBitEntry0White:
    case DibFormat::kOneBitEntry0Black:
      return {1, 2};
    case DibFormat::kGrey8:
      return {8, 256};
    case DibFormat::kRgb24:
      return {24, 0};
  }
  std::abort();
}

// Header, colour table and padded rows; pixel bytes are written by the caller through rowAt.
class DibWriter {
 public:
  DibWriter(std::uint32_t width, std::uint32_t height, Layout layout, const DibOptions& options)
      : width_(width), height_(height), layout_(layout), options_(options),
        stride_(PackedStride(width, layout.bitCount)) {
    const std::size_t pixelBytes = static_cast<std::size_t>(stride_) * height;
    // The buffer starts zeroed, so the compression field, never written, stays 0 and table entries
    // left unset are black.
    bytes_.assign(kDibHeaderSize + 4u * layout.tableEntries + pixelBytes, 0);
    WriteLe32(bytes_, dib_field::kSize, 40);
    WriteLe32(bytes_, dib_field::kWidth, width);
    const auto signedHeight = static_cast<std::int32_t>(height);
    // Top-down pictures store a negative height, e.g. -20 for 20 rows, in its two's-complement
    // bits.
    WriteLe32(bytes_, dib_field::kHeight, static_cast<std::uint32_t>(options.topDown ? -signedHeight : signedHeight));
    WriteLe16(bytes_, dib_field::kPlanes, 1);
    WriteLe16(bytes_, dib_field::kBitCount, static_cast<std::uint16_t>(layout.bitCount));
    WriteLe32(bytes_, dib_field::kSizeImage, static_cast<std::uint32_t>(pixelBytes));
    WriteLe32(bytes_, dib_field::kXPelsPerMeter, static_cast<std::uint32_t>(options.pelsPerMeter));
    WriteLe32(bytes_, dib_field::kYPelsPerMeter, static_cast<std::uint32_t>(options.pelsPerMeter));
    WriteLe32(bytes_, dib_field::kClrUsed, layout.tableEntries);
    WriteLe32(bytes_, dib_field::kClrImportant, layout.tableEntries);
    // Padding runs from the last pixel byte to the stride: width 10 at 1 bit is 2 bytes in a
    // 4-byte stride, so 2 bytes take paddingByte.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * layout.bitCount + 7) / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
      std::fill(RowAt(y) + rowBytes, RowAt(y) + stride_, options.paddingByte);
    }
  }

  void SetTableEntry(std::uint32_t index, Rgb colour) {
    // Four bytes per entry, blue, green, red, then a zero byte.
    std::uint8_t* entry = bytes_.data() + kDibHeaderSize + 4u * index;
    entry[0] = colour.blue;
    entry[1] = colour.green;
    entry[2] = colour.red;
    entry[3] = 0;
  }

  // Bytes of picture row y (from the top).
  std::uint8_t* RowAt(std::uint32_t y) {
    // Bottom-up storage puts the bottom row first, so row y sits at height - 1 - y.
    const std::uint32_t stored = options_.topDown ? y : height_ - 1 - y;
    return bytes_.data() + kDibHeaderSize + 4u * layout_.tableEntries + static_cast<std::size_t>(stored) * stride_;
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  Layout layout_;
  DibOptions options_;
  std::uint32_t stride_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

Picture::Picture(std::uint32_t width, std::uint32_t height, std::uint8_t level)
    : width_(width), height_(height), levels_(static_cast<std::size_t>(width) * height, level) {}

void Picture::FillRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                       std::uint8_t level) {
  for (std::uint32_t row = y; row < std::min(y + height, height_); ++row) {
    for (std::uint32_t column = x; column < std::min(x + width, width_); ++column) {
      Set(column, row, level);
    }
  }
}

std::uint32_t PackedStride(std::uint32_t width, std::uint32_t bitCount) {
  // Bits per row rounded up to whole 32-bit words: 24 bits by width 5 is 120, rounded to 128,
  // giving 16 bytes; 64-bit arithmetic keeps the product from overflowing.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(bitCount) * width + 31) / 32 * 4);
}

std::vector<std::uint8_t> BuildDib(const Picture& picture, DibFormat format, const DibOptions& options) {
  const Layout layout = LayoutOf(format);
  DibWriter writer(picture.width(), picture.height(), layout, options);
  const Rgb black{0, 0, 0};
  const Rgb white{255, 255, 255};
  switch (format) {
    case DibFormat::kOneBitEntry0White:
    case DibFormat::kOneBitEntry0Black: {
      const bool entry0White = format == DibFormat::kOneBitEntry0White;
      writer.SetTableEntry(0, entry0White ? white : black);
      writer.SetTableEntry(1, entry0White ? black : white);
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = writer.RowAt(y);
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
          const bool dark = picture.At(x, y) < options.darkBelow;
          // A set bit selects entry 1, black only for kOneBitEntry0White, so dark pixels set bits
          // there and light ones with kOneBitEntry0Black; bit 7 is the leftmost pixel.
          if (dark == entry0White) {
            row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80u >> (x % 8)));
          }
        }
      }
      break;
    }
    case DibFormat::kGrey8:
      for (std::uint32_t i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        writer.SetTableEntry(i, {level, level, level});
      }
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = writer.RowAt(y);
        for (std::uint32_t x = 0; x < picture.width(); ++x) row[x] = picture.At(x, y);
      }
      break;
    case DibFormat::kRgb24:
      for (std::uint32_t y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = writer.RowAt(y);
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
          // The grey level goes to blue, green and red alike.
          std::fill(row + 3 * x, row + 3 * x + 3, picture.At(x, y));
        }
      }
      break;
  }
  return writer.Take();
}

std::vector<std::uint8_t> BuildRgbDib(std::uint32_t width, std::uint32_t height,
                                      const std::function<Rgb(std::uint32_t, std::uint32_t)>& rgbAt,
                                      const DibOptions& options) {
  DibWriter writer(width, height, LayoutOf(DibFormat::kRgb24), options);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = writer.RowAt(y);
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgb colour = rgbAt(x, y);
      // Stored blue, green, red, the reverse of Rgb's field order.
      row[3 * x] = colour.blue;
      row[3 * x + 1] = colour.green;
      row[3 * x + 2] = colour.red;
    }
  }
  return writer.Take();
}

std::vector<std::uint8_t> BuildIndexedDib(const Picture& indices, const std::vector<Rgb>& palette,
                                          const DibOptions& options) {
  DibWriter writer(indices.width(), indices.height(), LayoutOf(DibFormat::kGrey8), options);
  // At most 256 entries are copied; a shorter palette leaves the rest black, though the header
  // still counts 256.
  for (std::uint32_t i = 0; i < 256 && i < palette.size(); ++i) writer.SetTableEntry(i, palette[i]);
  for (std::uint32_t y = 0; y < indices.height(); ++y) {
    std::uint8_t* row = writer.RowAt(y);
    for (std::uint32_t x = 0; x < indices.width(); ++x) row[x] = indices.At(x, y);
  }
  return writer.Take();
}

void WriteLe16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  // at() throws std::out_of_range for an offset past the buffer instead of writing.
  bytes.at(offset) = static_cast<std::uint8_t>(value);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void WriteLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// No bounds check: the caller must supply four readable bytes.
std::uint32_t ReadLe32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace dmreader::test

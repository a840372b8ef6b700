/*
 * Builds and frees the one heap block behind an image: DIB header, colour table of ColourCount
 * entries, then the padded pixel rows. AllocateImage checks depth and size, fills the header,
 * writes a grey table and paints the pixels white; ReleaseImage and DetachBlock both clear the
 * block and pixel pointers, so the record points at nothing once it has given the block up.
 */
#include "image/image_allocation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "image/dib_header.h"

namespace dmreader {
namespace {

// Rounds by adding 0.5 and truncating, saturating so out-of-range values cannot overflow.
std::int32_t RoundToInt32(double value) {
  // Adding 0.5 before truncating rounds halves up for positive values; for negatives truncation
  // goes toward zero, so -2.6 gives trunc(-2.1) = -2.
  const double rounded = std::trunc(value + 0.5);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

void WriteColourTable(ScImage& image, std::uint8_t* table) {
  auto setEntry = [table](std::uint32_t index, std::uint8_t level) {
    std::uint8_t* entry = table + 4 * index;
    // Blue, green and red all get the same level, making every entry a grey; the reserved byte
    // stays 0.
    entry[0] = entry[1] = entry[2] = level;
    entry[3] = 0;
  };
  if (image.bitDepth == 1) {
    const bool entry0Black = image.polarity == SC_POLARITY_ENTRY0_BLACK;
    setEntry(0, entry0Black ? 0 : 255);
    setEntry(1, entry0Black ? 255 : 0);
  } else if (image.bitDepth == 8) {
    for (std::uint32_t i = 0; i < 256; ++i) setEntry(i, static_cast<std::uint8_t>(i));
  }
}

// The picture starts white: with polarity 0 a white 1-bit pixel is a clear bit, otherwise a set one.
std::uint8_t WhiteByte(const ScImage& image) {
  return image.bitDepth == 1 && image.polarity == SC_POLARITY_ENTRY0_WHITE ? 0x00 : 0xFF;
}

}  // namespace

std::uint32_t ColourCount(std::uint32_t bitDepth) {
  switch (bitDepth) {
    case 1:
      return 2;
    case 8:
      return 256;
    default:
      return 0;
  }
}

bool IsSupportedDepth(std::uint32_t bitDepth) { return bitDepth == 1 || bitDepth == 8 || bitDepth == 24; }

std::uint64_t StrideFor(std::uint32_t bitDepth, std::uint32_t width) {
  // Example: 1 bit, width 33 gives (33 + 31) / 32 = 2 words, so 8 bytes per row.
  return (static_cast<std::uint64_t>(bitDepth) * width + 31) / 32 * 4;
}

std::optional<std::uint32_t> PixelSizeFor(std::uint32_t bitDepth, std::uint32_t width, std::uint32_t height) {
  // The header stores both dimensions as signed 32-bit values.
  constexpr auto kMaxDimension = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  if (width > kMaxDimension || height > kMaxDimension) return std::nullopt;
  const std::uint64_t stride = StrideFor(bitDepth, width);
  // The block adds header and table to the pixels; keep all of it addressable with 32 bits.
  const std::uint64_t limit = std::numeric_limits<std::uint32_t>::max() - kDibHeaderSize - 4 * 256;
  // A zero width makes stride 0 and any height then yields 0 bytes, so the division is skipped.
  if (stride != 0 && height > limit / stride) return std::nullopt;
  return static_cast<std::uint32_t>(stride * height);
}

// Example: 11811 pixels per metre times 0.0254 is 299.9994, which rounds to 300 dpi.
std::int32_t PelsPerMeterToDpi(std::int32_t pelsPerMeter) { return RoundToInt32(pelsPerMeter * 2.54 / 100.0); }

std::int32_t DpiToPelsPerMeter(std::int32_t dpi) { return RoundToInt32(dpi * 100.0 / 2.54); }

Status AllocateImage(ScImage& image) {
  // Freeing first means every early return below leaves the record without a block.
  ReleaseImage(image);
  if (!IsSupportedDepth(image.bitDepth)) return kUnsupportedDepth;
  const std::uint32_t colours = ColourCount(image.bitDepth);
  const std::optional<std::uint32_t> pixelSize = PixelSizeFor(image.bitDepth, image.width, image.height);
  if (!pixelSize) return kOutOfMemory;
  // A 1-bit polarity outside the two known values is reset to entry 0 white, so the table,
  // WhiteByte and later pixel tests agree.
  if (image.bitDepth == 1 && image.polarity > SC_POLARITY_ENTRY0_BLACK) image.polarity = SC_POLARITY_ENTRY0_WHITE;
  image.stride = static_cast<std::uint32_t>(StrideFor(image.bitDepth, image.width));
  image.pixelSize = *pixelSize;

  const std::size_t tableBytes = 4u * colours;
  // PixelSizeFor kept this total within 32 bits; calloc zeroes the block, so header fields not set
  // below stay 0.
  auto* block = static_cast<std::uint8_t*>(std::calloc(kDibHeaderSize + tableBytes + image.pixelSize, 1));
  if (block == nullptr) return kOutOfMemory;

  DibHeader header{};
  header.size = kDibHeaderSize;
  header.width = static_cast<std::int32_t>(image.width);
  header.height = static_cast<std::int32_t>(image.height);
  header.planes = 1;
  header.bitCount = image.bitDepth;
  header.compression = 0;
  header.sizeImage = image.pixelSize;
  header.xPelsPerMeter = DpiToPelsPerMeter(image.xResolution);
  header.yPelsPerMeter = DpiToPelsPerMeter(image.yResolution);
  header.clrUsed = colours;
  header.clrImportant = colours;
  std::memcpy(block, &header, sizeof header);

  image.dib = block;
  // Pixels begin right after the header and the table; for 24 bits the table is empty and pixels
  // follow the header.
  image.pixels = block + kDibHeaderSize + tableBytes;
  WriteColourTable(image, block + kDibHeaderSize);
  // For 8 and 24 bits 0xFF is level 255, white; for 1 bit WhiteByte picks the byte whose bits mean
  // white under the polarity.
  std::memset(image.pixels, WhiteByte(image), image.pixelSize);
  return kOk;
}

void ReleaseImage(ScImage& image) {
  std::free(image.dib);
  image.dib = nullptr;
  image.pixels = nullptr;
}

std::uint8_t* DetachBlock(ScImage& image) {
  std::uint8_t* block = image.dib;
  image.dib = nullptr;
  image.pixels = nullptr;
  return block;
}

}  // namespace dmreader

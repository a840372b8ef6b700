#pragma once

#include <cstdint>
#include <optional>

#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Colour-table entries of a depth: 2 for 1 bit, 256 for 8 bits, none for 24 bits (and for any
// depth the library does not support).
std::uint32_t ColourCount(std::uint32_t bitDepth);
bool IsSupportedDepth(std::uint32_t bitDepth);

// Bytes per stored row, rows padded to 32 bits; computed wide so huge widths cannot wrap.
std::uint64_t StrideFor(std::uint32_t bitDepth, std::uint32_t width);

// Pixel-block size of an image of these dimensions, or nothing when it does not fit 32 bits.
std::optional<std::uint32_t> PixelSizeFor(std::uint32_t bitDepth, std::uint32_t width, std::uint32_t height);

std::int32_t PelsPerMeterToDpi(std::int32_t pelsPerMeter);
std::int32_t DpiToPelsPerMeter(std::int32_t dpi);

// Frees the current block, then builds a white picture of the width, height, depth, resolutions
// and polarity in the record. kUnsupportedDepth or kOutOfMemory leave the image empty.
Status AllocateImage(ScImage& image);

// Frees the block and clears the block and pixel pointers; the other fields stay.
void ReleaseImage(ScImage& image);

// Takes the block out of the record so it can be read while the record is rebuilt; the caller
// frees it with std::free.
std::uint8_t* DetachBlock(ScImage& image);

}  // namespace dmreader

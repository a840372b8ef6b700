#pragma once

#include <array>
#include <cstdint>

#include "image/grey_rows.h"
#include "image/split_histogram.h"
#include "image/status.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Grey level of a 24-bit pixel: 0.30 R + 0.59 G + 0.11 B, rounded half up. Computed in exact
// integer arithmetic so every target (x87 included) gives the same level.
inline std::uint8_t GreyOf(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  return static_cast<std::uint8_t>((30u * red + 59u * green + 11u * blue + 50u) / 100u);
}

// Iterated means from 128: the next threshold is half the low class mean plus half the high class
// mean (levels 0..T and T+1..255). Stops when the value no longer changes or comes round again.
std::uint32_t IteratedMeansThreshold(const GreyHistogram& histogram);

// Grey levels below this are dark: three quarters of the threshold, rounded half up. Scanned
// forms are mostly paper, so the iterated threshold sits high and would swallow grey print noise.
inline std::uint32_t BinarisationLevel(std::uint32_t threshold) { return (3 * threshold + 2) / 4; }

// Turns an 8-bit or 24-bit image into a 1-bit image in place (dark = grey below the level);
// a 1-bit image is left as it is. 8-bit values are taken as grey levels, the colour table unread.
Status Binarise(ScImage& image);

// Makes `image` the 1-bit binarisation of the rows (width, height, record polarity), reading them
// where they lie, so no grey copy of a page is ever made. The rows must not lie in the image.
Status BinariseRows(const StoredPixelRows& rows, ScImage& image);

}  // namespace dmreader

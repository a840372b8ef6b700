#pragma once

#include <cstdint>

namespace dmreader {

// The grey levels of `count` 24-bit pixels (blue, green, red bytes), exactly as GreyOf gives them:
// (30 R + 59 G + 11 B + 50) / 100. Uses the widest byte-shuffle instructions the processor has,
// tables otherwise; every way gives the same levels.
void ConvertColourRow(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey);

// The ways of converting: 32 pixels at a time with AVX2, 16 with SSSE3, or table look-ups per
// pixel, which every target has and which take each row's last pixels.
enum class ColourKernel { kTables, kSsse3, kAvx2 };

// The fastest way this processor supports; ConvertColourRow uses it.
ColourKernel BestColourKernel();

// Converts with the given way, which the processor must support (see BestColourKernel; AVX2 implies
// SSSE3).
void ConvertColourRowWith(ColourKernel kernel, const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey);

// The table-driven conversion alone.
void ConvertColourRowByTable(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey);

}  // namespace dmreader

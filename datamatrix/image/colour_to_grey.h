#pragma once

#include <cstdint>

namespace dmreader {

// The grey levels of `count` 24-bit pixels (blue, green, red bytes), exactly as GreyOf gives them:
// (30 R + 59 G + 11 B + 50) / 100. Uses the processor's byte-shuffle instructions where it has
// them, tables otherwise; both give the same levels.
void ConvertColourRow(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey);

// The table-driven conversion alone, as every target without the shuffle instructions runs it.
void ConvertColourRowByTable(const std::uint8_t* colour, std::uint32_t count, std::uint8_t* grey);

// Whether ConvertColourRow uses the vector conversion on this processor.
bool ColourRowsConvertedByVector();

}  // namespace dmreader

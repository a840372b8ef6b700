#pragma once

#include <cstdint>

#include "image/status.h"
#include "locate/candidate_search.h"
#include "lumobar_dmreader.h"

namespace dmreader {

// Pass values of the symbols the thorough search reports.
inline constexpr std::uint8_t kPassThoroughAsGiven = 3;
inline constexpr std::uint8_t kPassThoroughInverted = 4;

// The thorough search over the scanner's DIB within `area`, for the polarities whose bits are set
// in `passFlags` (bit 0 the picture as given, bit 1 inverted). Symbols are appended after
// scanner.count, never beyond scanner.maximum, each with its pass value; a symbol whose centre
// lies inside one already in the array is not reported again. Returns kOk or kOutOfMemory (the
// results stored so far kept).
Status RunThoroughSearch(const SearchArea& area, std::uint8_t passFlags, BarScanner& scanner);

}  // namespace dmreader

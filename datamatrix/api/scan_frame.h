#pragma once

#include <cstdint>

#include "image/status.h"
#include "locate/search_pass.h"
#include "lumobar_dmreader.h"

namespace dmreader {

inline constexpr std::uint8_t kDefaultMaximum = 20;
inline constexpr std::uint8_t kPassAsGiven = 1;
inline constexpr std::uint8_t kPassInverted = 2;
inline constexpr std::uint8_t kBothPasses = kPassAsGiven | kPassInverted;

// The search rectangle of the record clipped to a width x height picture. A start outside the
// picture falls back to its edge; a zero or overlong extent runs to the last column or row.
SearchArea DeriveSearchArea(const BarScanner& scanner, std::uint32_t width, std::uint32_t height);

// The whole of one ScanBar call on a non-null scanner.
Status ScanBar(BarScanner& scanner);

}  // namespace dmreader

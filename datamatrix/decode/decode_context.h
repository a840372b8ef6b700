#pragma once

#include <cstddef>
#include <cstdint>

#include "decode/data_decoder.h"
#include "locate/located_symbol.h"

namespace dmreader {

// 2178 codewords of the largest symbol (144x144) plus room for a terminating 0.
inline constexpr std::size_t kMaxCodewords = 2200;
// 1558 data codewords of two digits each, plus the terminating zero (and a little slack).
inline constexpr std::size_t kMaxTextBytes = 3124;

// One decoding attempt for one candidate under one corner hypothesis. The search pass zero-fills
// it before locating, so every field not yet written reads as zero.
struct DecodeContext {
  LocatedSymbol head;
  // Codeword values 0..255 in symbol order; after decoding, the data codewords followed by 0.
  std::int32_t codewords[kMaxCodewords];
  // Symbol height and width in modules, finder and timing included; written on success only.
  std::uint16_t rows;
  std::uint16_t columns;
  // Decoded text, zero-terminated.
  char text[kMaxTextBytes];
  // Number of text bytes decoded. The text may hold 0 bytes (Base 256, ASCII codeword 1), so
  // strlen(text) is only the length a zero-terminated reader sees.
  std::uint16_t textLength;
  // What the data says about itself; written with the text.
  DataFacts facts;
  // Read with rows and columns swapped: a symbol seen through the back of its label.
  bool mirrored;
};

}  // namespace dmreader

#pragma once

#include <cstddef>
#include <cstdint>

#include "lumobar_dmreader.h"

namespace dmreader {

// What a symbol's data says about itself besides its text.
struct DataFacts {
  std::uint32_t flags = 0;  // LUMOBARDMREADER_FLAG_* bits the data sets (never MIRRORED)
  std::uint32_t eci = 0;    // the first ECI designator, when flags has LUMOBARDMREADER_FLAG_ECI
  // The Structured Append header, when flags has LUMOBARDMREADER_FLAG_STRUCTURED_APPEND.
  std::uint8_t appendPosition = 0;
  std::uint8_t appendTotal = 0;
  std::uint16_t appendFileId = 0;
  // A codeword that may only stand in the first position stood elsewhere, or a Structured Append
  // header or ECI designator was cut short or held values outside their ranges: the data is not
  // what an encoder writes, and the text is not to be reported.
  bool malformed = false;
};

// Turns a symbol's corrected data codewords into its text: ASCII (digit pairs, Upper Shift, pad),
// C40, Text, X12, EDIFACT and Base 256, with FNC1, Structured Append, Reader Programming, the 05
// and 06 Macros and ECI (ISO/IEC 16022:2006, 5.2 to 5.6). FNC1 in the first or second position
// marks the data GS1 or AIM and has no character; elsewhere it is GS (0x1D). The macros add their
// header and trailer. ECI designators are reported, and the bytes kept as encoded. Values that
// have no character in their set produce nothing and leave the following character alone.
//
// `count` is the number of data codewords: a codeword of value 0 is legitimate inside C40, Text
// and X12 pairs and Base 256 fields, so it cannot serve as an end marker. The text area of
// `capacity` bytes is zero-filled first and always ends with a zero byte; the returned length
// counts the decoded bytes, which may include 0 bytes (Base 256, ASCII codeword 1). Never fails.
// `facts`, when given, receives what the data says about itself.
std::size_t DecodeDataCodewords(const std::int32_t* codewords, int count, char* text,
                                std::size_t capacity, DataFacts* facts = nullptr);

// The 255-state unrandomising of Base 256 codewords: `position` is the 1-based index of the
// codeword among the symbol's data codewords.
int Unrandomize255(int position, int value);

}  // namespace dmreader
